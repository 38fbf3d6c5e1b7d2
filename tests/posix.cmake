# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The POSIX pieces the desktop and headless hosts share, for a host that builds them.
if(TARGET device_posix)
  tvq_add_test(posix_tests SOURCES posix/local_time_test.cpp LIBS device_posix)
endif()
