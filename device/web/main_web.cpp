// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The program in a web page: the machine core over the browser host, and the program's
// start-up, nothing more.
#include <memory>

#include "app/startup.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/web/web_host.h"

int main() {
    tvq::MachineScreen screen(std::make_unique<tvq::WebHost>());
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
