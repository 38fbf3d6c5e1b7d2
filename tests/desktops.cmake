# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The real program on the desktops people use: Wayland under a nested weston, X11 under
# openbox, a held key heard through SDL's disk audio driver.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
tvq_add_test(desktops_tests PROGRAM telvardiquosmena SOURCES e2e/desktops_test.cpp LIBS e2e_support)
