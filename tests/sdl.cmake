# The SDL host under SDL's dummy drivers.
tvq_add_test(sdl_tests
  SOURCES
    sdl/sdl_keys_test.cpp
    sdl/local_time_test.cpp
    sdl/sdl_screen_test.cpp
    sdl/sdl_mouse_driver_test.cpp
    sdl/sdl_waiting_test.cpp
    sdl/video_driver_test.cpp
  LIBS device_sdl)
