# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# What a release must be: every file's licence stated (REUSE), the font's notice travelling
# with the licence, hardened binaries, and the same bytes from two builds of one commit.
# What ships is the desktop build's with the page's and the Windows build's; the sanitizer
# build and the other hosts' builds ship nothing and have nothing to add here.
if(TVQ_SANITIZE OR NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
set(TVQ_RELEASE_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/release)
set(TVQ_RELEASE_SCRATCH ${CMAKE_BINARY_DIR}/test-output/release)
# The site of the web build the browser tests load.
set(release_site ${TVQ_WEB_DIR}/site)

add_test(NAME release.every_file_states_its_licence
         COMMAND reuse --root ${PROJECT_SOURCE_DIR} lint)
add_test(NAME release.font_notice_travels_with_the_licence
         COMMAND ${TVQ_RELEASE_TESTS}/check_notices.sh ${PROJECT_SOURCE_DIR} ${release_site})
# What ships is optimised; a Debug build has no fortified calls.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_test(NAME release.program_and_packaged_program_are_hardened
           COMMAND ${TVQ_RELEASE_TESTS}/check_hardening.sh ${CMAKE_BINARY_DIR}
                   ${TVQ_RELEASE_SCRATCH}/hardening)
  set_tests_properties(release.program_and_packaged_program_are_hardened PROPERTIES
    RESOURCE_LOCK tvq_install TIMEOUT 300)
endif()
# Two whole release builds of the last commit (scripts/reproducible-check), four jobs each.
add_test(NAME release.two_builds_give_the_same_files
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/reproducible-check ${TVQ_RELEASE_SCRATCH}/twice)
set_tests_properties(release.two_builds_give_the_same_files PROPERTIES
  ENVIRONMENT JOBS=4 PROCESSORS 4 TIMEOUT 1800)
