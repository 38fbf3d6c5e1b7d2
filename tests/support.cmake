# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The plumbing of the end-to-end tests, the storm and the soak, written once: child processes
# and a private Xvfb (test_processes); pictures of a window, compared and kept when a test
# fails, and the X session the tests drive (e2e_support).
# Child processes are POSIX ones.
if(WIN32)
  return()
endif()
add_library(test_processes STATIC support/child_process.cpp support/xvfb.cpp)
target_include_directories(test_processes PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_processes PRIVATE tvq_defaults)

tvq_add_test(support_tests SOURCES support/child_process_test.cpp LIBS test_processes)

# The X session is the desktop host's.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
find_package(X11 REQUIRED)
add_library(e2e_support STATIC support/picture.cpp support/failure_picture.cpp e2e/x_session.cpp)
target_link_libraries(e2e_support PUBLIC test_processes test_support X11::X11 X11::Xfixes
                      PRIVATE tvq_defaults)

# in_xvfb WIDTHxHEIGHT COMMAND...: a command on a private Xvfb (scripts/soak runs in it).
add_executable(in_xvfb support/in_xvfb_main.cpp)
target_link_libraries(in_xvfb PRIVATE test_processes tvq_defaults)
