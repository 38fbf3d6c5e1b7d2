# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The front doors agree: after `make test` built everything, `make run-build` and then
# `make test`'s build step again configure nothing and compile nothing. It runs the doors in
# this source tree, so only the desktop build of `make test` (build-test/) has it.
if(TVQ_SANITIZE OR NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
add_test(NAME doors.run_after_test_and_test_after_run_build_nothing
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/doors/check_doors.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/test-output/doors)
set_tests_properties(doors.run_after_test_and_test_after_run_build_nothing PROPERTIES TIMEOUT 300)
