// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The executable: the real machine of device/ and the program's start-up, nothing more.
#include <memory>

#include "app/startup.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/sdl/sdl_host.h"

int main() {
    tvq::MachineScreen screen(std::make_unique<tvq::SdlHost>());
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
