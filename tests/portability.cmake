# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The core takes any conforming C++20 compiler (mingw-w64's g++ and clang++ here, syntax
# only), and every C++ file keeps the project's style.
# The desktop build (make test) checks this for every host.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
foreach(compiler x86_64-w64-mingw32-g++ clang++)
  find_program(TVQ_CHECK_${compiler} ${compiler} REQUIRED)
  add_test(NAME portability.core_compiles_with_${compiler}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/portability/check_core.sh ${PROJECT_SOURCE_DIR}
                   ${TVQ_CHECK_${compiler}})
endforeach()

find_program(TVQ_CLANG_FORMAT clang-format REQUIRED)
find_program(TVQ_GIT git REQUIRED)
add_test(NAME style.clang_format
         COMMAND sh -c "${TVQ_GIT} ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 ${TVQ_CLANG_FORMAT} --dry-run -Werror"
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
