# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# Proof under abuse: a million random events through the program on the headless machine
# (a short fixed-seed run here; `make fuzz` runs the long one), the clock against wall-clock
# steps, and the beep on SDL's real audio path written to a file.
add_library(program_fuzz STATIC reliability/program_fuzz.cpp logic/logic_support.cpp)
target_include_directories(program_fuzz PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(program_fuzz PUBLIC app device_testing PRIVATE tvq_defaults)

tvq_add_test(reliability_tests
  SOURCES
    reliability/program_fuzz_test.cpp
    reliability/clock_step_test.cpp
  LIBS program_fuzz)

# The long run: program_fuzz EVENTS [SEED].
add_executable(program_fuzz_run reliability/program_fuzz_main.cpp)
set_target_properties(program_fuzz_run PROPERTIES OUTPUT_NAME program_fuzz)
target_link_libraries(program_fuzz_run PRIVATE program_fuzz tvq_defaults)

# The beep through SDL's disk audio driver.
if(TVQ_HOST STREQUAL "sdl")
  tvq_add_test(beep_audio_tests
    SOURCES reliability/beep_audio_test.cpp
    LIBS device_sdl)
endif()

# The same checks as a libFuzzer target, for a clang build whose code is instrumented for
# coverage (make fuzz-bytes configures one).
option(TVQ_LIBFUZZER "Build the libFuzzer target (clang, with -fsanitize=fuzzer-no-link)" OFF)
if(TVQ_LIBFUZZER)
  add_executable(program_fuzz_bytes reliability/program_fuzz_bytes.cpp)
  target_link_libraries(program_fuzz_bytes PRIVATE program_fuzz tvq_defaults)
  target_link_options(program_fuzz_bytes PRIVATE -fsanitize=fuzzer)
endif()
