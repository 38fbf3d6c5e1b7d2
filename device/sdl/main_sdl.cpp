// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The executable: the real machine of device/ and the program's start-up, nothing more.
#include "app/startup.h"
#include "device/machine/host_mouse_driver.h"
#include "device/sdl/sdl_screen.h"

int main() {
    tvq::SdlScreen screen;
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
