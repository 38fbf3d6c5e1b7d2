# The real program under a private Xvfb, driven with xdotool.
find_package(X11 REQUIRED)
tvq_add_test(e2e_tests
  SOURCES e2e/e2e_test.cpp e2e/x_session.cpp
  LIBS device_testing X11::X11 X11::Xfixes)
add_dependencies(e2e_tests telvardiquosmena)
