# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# Quick clicks and held keys: the machine core against input faster than the program reads it.
tvq_add_test(held_input_tests
  SOURCES machine/held_input_test.cpp
  LIBS device_testing)
