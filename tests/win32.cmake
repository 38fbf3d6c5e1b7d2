# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The Windows host. In its own build (cross-built, run under Wine through the toolchain's
# emulator, as the areas every host shares): its key table. In the desktop build, which runs
# them in its X session: that build's tests (windows.unit_tests), and the program and its
# installer end to end in Xvfb, on one Wine session a run (win32/wine_session.sh) that a
# fixture sets up and ends.
if(TVQ_HOST STREQUAL "win32")
  tvq_add_test(win32_host_tests SOURCES win32/win32_keys_test.cpp LIBS device_win32)
  return()
endif()
# Left out of the sanitizer build: what it tests is built by mingw-w64, not with the sanitizers.
if(TVQ_SANITIZE OR NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
set(TVQ_WINE_SESSION ${CMAKE_BINARY_DIR}/test-output/wine)
set(TVQ_WINE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine_session.sh)

add_test(NAME windows.wine_session_start COMMAND ${TVQ_WINE_SCRIPT} start ${TVQ_WINE_SESSION})
add_test(NAME windows.wine_session_stop COMMAND ${TVQ_WINE_SCRIPT} stop ${TVQ_WINE_SESSION})
set_tests_properties(windows.wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 180)
set_tests_properties(windows.wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)

add_test(NAME windows.exe_is_small_static_hardened_versioned_and_packaged
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/check_exe.sh ${TVQ_WINDOWS_DIR} ${PROJECT_VERSION})

add_test(NAME windows.unit_tests
         COMMAND ${TVQ_WINE_SCRIPT} run ${TVQ_WINE_SESSION}
                 ${CMAKE_CTEST_COMMAND} --test-dir ${TVQ_WINDOWS_DIR} --output-on-failure
                 --no-tests=error)

add_executable(win32_e2e_tests win32/win32_e2e_test.cpp)
target_link_libraries(win32_e2e_tests PRIVATE e2e_support device_testing levels_picture GTest::gtest
                      GTest::gtest_main tvq_defaults)
target_include_directories(win32_e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(win32_e2e_tests PRIVATE
  ${TVQ_TEST_PATHS}
  # What the suite starts: Wine, with the program named in TVQ_WINE_PROGRAM.
  TVQ_PROGRAM_PATH="${CMAKE_CURRENT_SOURCE_DIR}/win32/wine_launch.sh"
  TVQ_WINDOWS_EXE="${TVQ_WINDOWS_DIR}/telvardiquosmena.exe"
  TVQ_WINDOWS_INSTALLER="${TVQ_WINDOWS_DIR}/telvardiquosmena-${PROJECT_VERSION}-setup.exe")
# One process for the suite: its programs share one X server, as Wine's desktop wants.
add_test(NAME windows.end_to_end
         COMMAND ${TVQ_WINE_SCRIPT} run ${TVQ_WINE_SESSION} $<TARGET_FILE:win32_e2e_tests>)
set_tests_properties(windows.unit_tests windows.end_to_end PROPERTIES
  FIXTURES_REQUIRED wine_session TIMEOUT 300)
