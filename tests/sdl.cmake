# The SDL host under SDL's dummy drivers.
tvq_add_test(sdl_tests
  SOURCES
    sdl/sdl_keys_test.cpp
    sdl/local_time_test.cpp
    sdl/sdl_screen_test.cpp
    sdl/sdl_mouse_driver_test.cpp
    sdl/sdl_waiting_test.cpp
    sdl/video_driver_test.cpp
    sdl/idle_wait_test.cpp
  LIBS device_sdl)
# The SDL host on a private Xvfb, where an idle wait has no bound: what ends it.
find_package(X11 REQUIRED)
tvq_add_test(sdl_x11_tests
  SOURCES sdl/sdl_x11_test.cpp e2e/x_session.cpp
  LIBS device_sdl device_testing X11::X11 X11::Xfixes)
add_dependencies(sdl_x11_tests telvardiquosmena)
