# The real program on the desktops people use: Wayland under a nested weston, X11 under
# openbox, a held key heard through SDL's disk audio driver.
find_package(X11 REQUIRED)
tvq_add_test(desktops_tests
  SOURCES e2e/desktops_test.cpp e2e/x_session.cpp
  LIBS device_testing X11::X11 X11::Xfixes)
add_dependencies(desktops_tests telvardiquosmena)
