# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The program logic: colour model, start-up and screen, main loop, mouse services, pointer.
tvq_add_test(logic_tests
  SOURCES
    logic/logic_support.cpp
    logic/color_commands_test.cpp
    logic/startup_screen_test.cpp
    logic/main_loop_test.cpp
    logic/mouse_test.cpp
    logic/pointer_commands_test.cpp
    logic/paste_test.cpp
  LIBS app test_support device_testing)
