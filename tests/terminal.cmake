# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The terminal host's codec, in every native build: the picture as sixel and kitty graphics
# decoded back (the start-up picture and the changes after keys), the input bytes as events,
# the setup, restore, title and clipboard sequences.
if(NOT TARGET device_terminal_codec)
  return()
endif()
tvq_add_test(terminal_codec_tests
  SOURCES
    terminal/terminal_canvas.cpp
    terminal/terminal_picture_test.cpp
    terminal/terminal_input_test.cpp
    terminal/terminal_sequences_test.cpp
  LIBS device_terminal_codec app test_support device_testing ZLIB::ZLIB)
