# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The desktop ending the real program from outside (lost display, destroyed window, signals,
# closed pipe), each with its exit status and exact words; a storm of random X input.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
tvq_add_test(faults_e2e_tests PROGRAM telvardiquosmena SOURCES e2e/faults_test.cpp LIBS e2e_support)

# storm SECONDS PROGRAM [SEED] (scripts/storm runs it); 20 s of it here.
add_executable(storm e2e/storm_main.cpp)
target_link_libraries(storm PRIVATE e2e_support X11::Xtst tvq_defaults)
add_dependencies(storm telvardiquosmena)
add_test(NAME StormOfRandomXInputFor20Seconds
  COMMAND storm 20 $<TARGET_FILE:telvardiquosmena> 20261222)
set_tests_properties(StormOfRandomXInputFor20Seconds PROPERTIES TIMEOUT 120)
