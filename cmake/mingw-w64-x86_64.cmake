# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix threads flavour, whose
# C++ library has std::thread and std::mutex). Selects the Win32 host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TVQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TVQ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TVQ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TVQ_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TVQ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with nothing beside it: the C and C++ runtimes and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# What runs the cross-built tests here (CTest prefixes every test command with it).
find_program(TVQ_WINE NAMES wine)
if(TVQ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TVQ_WINE})
endif()

set(TVQ_HOST win32 CACHE STRING "The host the program is built for" FORCE)
