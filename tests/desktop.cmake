# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The program on the desktop: the mix in the title and on the clipboard end-to-end (the
# machine's side is in machine_tests), and what installing and packaging put on the machine.
# All of it is the desktop host's.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
tvq_add_test(desktop_e2e_tests PROGRAM telvardiquosmena SOURCES desktop/desktop_e2e_test.cpp
             LIBS e2e_support levels_picture)
target_compile_definitions(desktop_e2e_tests PRIVATE
  TVQ_ICON_64_PNG="${CMAKE_BINARY_DIR}/icons/hicolor/64x64/apps/telvardiquosmena.png")

set(TVQ_DESKTOP_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
set(TVQ_DESKTOP_SCRATCH ${CMAKE_BINARY_DIR}/test-output/desktop)
add_test(NAME desktop.entry_validates
         COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/desktop/telvardiquosmena.desktop)
# The component keeps the project's plain name (no domain to reverse): that one finding is
# information, everything else must pass.
add_test(NAME desktop.metainfo_validates
         COMMAND appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info
                 ${CMAKE_BINARY_DIR}/desktop/telvardiquosmena.metainfo.xml)
add_test(NAME desktop.manual_page_has_no_warnings
         COMMAND ${TVQ_DESKTOP_TESTS}/check_manual_page.sh
                 ${CMAKE_BINARY_DIR}/desktop/telvardiquosmena.1)
add_test(NAME desktop.command_line_answers
         COMMAND ${TVQ_DESKTOP_TESTS}/check_command_line.sh $<TARGET_FILE:telvardiquosmena>
                 $<TARGET_FILE:telvardiquosmena-terminal>)
add_test(NAME desktop.install_puts_exactly_the_listed_files
         COMMAND ${TVQ_DESKTOP_TESTS}/check_install.sh ${CMAKE_BINARY_DIR}
                 ${TVQ_DESKTOP_SCRATCH}/install ${TVQ_DESKTOP_TESTS}/installed_files.txt)
# Both install from the build tree, which writes its install manifest there.
set_tests_properties(desktop.install_puts_exactly_the_listed_files PROPERTIES RESOURCE_LOCK tvq_install)
# A sanitized build is not what ships: its package would depend on the sanitizer runtimes.
if(NOT TVQ_SANITIZE)
  add_test(NAME desktop.package_holds_exactly_the_listed_files
           COMMAND ${TVQ_DESKTOP_TESTS}/check_package.sh ${CMAKE_BINARY_DIR}
                   ${TVQ_DESKTOP_SCRATCH}/package ${TVQ_DESKTOP_TESTS}/installed_files.txt
                   ${PROJECT_VERSION})
  set_tests_properties(desktop.package_holds_exactly_the_listed_files PROPERTIES TIMEOUT 300 RESOURCE_LOCK tvq_install)
endif()
