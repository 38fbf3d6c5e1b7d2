# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The machine core: plain-C++ pieces every host shares (key tables, keyboard buffer, viewport,
# mouse driver state, pointer arrow, text conversion, clock, the reading of the screen, which
# takes the program to show what it reads).
tvq_add_test(machine_tests
  SOURCES
    machine/keyboard_buffer_test.cpp
    machine/pc_keys_test.cpp
    machine/pc_keyboard_test.cpp
    machine/viewport_test.cpp
    machine/frame_scaler_test.cpp
    machine/command_line_test.cpp
    machine/pointer_driver_test.cpp
    machine/pointer_sprite_test.cpp
    machine/cp437_text_test.cpp
    machine/local_clock_test.cpp
    machine/beep_tone_test.cpp
    machine/frame_pacer_test.cpp
    machine/machine_screen_test.cpp
    machine/unbounded_wait_test.cpp
    machine/wait_policy_test.cpp
    machine/screen_reading_test.cpp
    machine/key_names_test.cpp
    machine/color_paste_test.cpp
  LIBS app device_testing)
