# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The real program under a private Xvfb, driven with xdotool.
tvq_add_test(e2e_tests SOURCES e2e/e2e_test.cpp LIBS e2e_support)
add_dependencies(e2e_tests telvardiquosmena)
