# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The real program under a private Xvfb, driven with xdotool.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
tvq_add_test(e2e_tests PROGRAM telvardiquosmena SOURCES e2e/e2e_test.cpp LIBS e2e_support)
