# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The SDL host under SDL's dummy drivers.
if(NOT TVQ_HOST STREQUAL "sdl")
  return()
endif()
tvq_add_test(sdl_tests REAL_TIME
  SOURCES
    sdl/sdl_keys_test.cpp
    sdl/sdl_screen_test.cpp
    sdl/sdl_mouse_driver_test.cpp
    sdl/sdl_waiting_test.cpp
    sdl/video_driver_test.cpp
    sdl/idle_wait_test.cpp
    sdl/window_title_test.cpp
  LIBS device_sdl)
# The SDL host on a private Xvfb, where an idle wait has no bound: what ends it.
tvq_add_test(sdl_x11_tests PROGRAM telvardiquosmena SOURCES sdl/sdl_x11_test.cpp
             LIBS device_sdl e2e_support)
