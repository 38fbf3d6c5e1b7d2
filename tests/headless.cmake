# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The headless host: its command lines, and the program run on scripts end to end.
if(NOT TVQ_HOST STREQUAL "headless")
  return()
endif()
tvq_add_test(headless_tests PROGRAM telvardiquosmena-headless
  SOURCES headless/headless_commands_test.cpp headless/headless_e2e_test.cpp
  LIBS device_headless levels_picture test_processes test_support)
