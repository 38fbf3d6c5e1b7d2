# The machine: plain-C++ pieces of the back-end (keyboard buffer, viewport, mouse driver state,
# pointer arrow, text conversion, clock) and the SDL back-end itself under SDL's dummy drivers.
tvq_add_test(machine_tests
  SOURCES
    sdl/keyboard_buffer_test.cpp
    sdl/viewport_test.cpp
    sdl/pointer_driver_test.cpp
    sdl/pointer_sprite_test.cpp
    sdl/cp437_text_test.cpp
    sdl/local_clock_test.cpp
  LIBS device)

tvq_add_test(sdl_tests
  SOURCES
    sdl/sdl_keys_test.cpp
    sdl/sdl_screen_test.cpp
    sdl/sdl_mouse_driver_test.cpp
  LIBS device_sdl)
