# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The program in a terminal, through a pseudo-terminal whose other side is the test (no X):
# its queries answered as xterm -ti vt340, kitty, a terminal without pictures or a silent
# one; every way out restoring the terminal; a stalled terminal holding nothing.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
tvq_add_test(terminal_host_tests REAL_TIME PROGRAM telvardiquosmena-terminal
  SOURCES terminal/fake_terminal.cpp terminal/terminal_canvas.cpp terminal/terminal_host_test.cpp
  LIBS device_terminal_codec e2e_support png_file ZLIB::ZLIB util)

# In Debian's xterm -ti vt340 under a private Xvfb, typed at with xdotool.
tvq_add_test(terminal_xterm_tests PROGRAM telvardiquosmena-terminal
  SOURCES terminal/terminal_xterm_test.cpp LIBS e2e_support png_file)

# In kitty (OpenGL through Mesa's llvmpipe) on a weston nested in a private Xvfb.
tvq_add_test(terminal_kitty_tests PROGRAM telvardiquosmena-terminal
  SOURCES terminal/terminal_kitty_test.cpp LIBS e2e_support png_file)
