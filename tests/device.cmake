# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# Test support shared by every area: golden images and screen dumps.
add_library(test_support STATIC support/golden.cpp)
target_link_libraries(test_support PRIVATE tvq_defaults)
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC device_testing GTest::gtest)
target_compile_definitions(test_support PRIVATE ${TVQ_TEST_PATHS})
# The picture at given levels, by the program's keys on the simulated machine: the reference
# of the end-to-end tests that set levels another way (a paste).
add_library(levels_picture STATIC support/levels_picture.cpp)
target_link_libraries(levels_picture PUBLIC app device_testing PRIVATE tvq_defaults)
target_include_directories(levels_picture PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})

# The font generator runs on the build machine.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

tvq_add_test(device_tests
  SOURCES
    device/software_screen_test.cpp
    device/font_test.cpp
    device/doubles_test.cpp
    device/png_golden_test.cpp
  LIBS device_testing test_support ZLIB::ZLIB)
target_compile_definitions(device_tests PRIVATE TVQ_FONTGEN_PATH="$<TARGET_FILE:fontgen>")
add_dependencies(device_tests fontgen)
