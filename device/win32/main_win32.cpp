// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The program on Windows: the command line, the machine core over the Win32 host, and the
// program's start-up, nothing more.
#include <memory>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "device/machine/command_line.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/win32/console_answer.h"
#include "device/win32/win32_host.h"

int main(int argc, char** argv) {
    // The options are ASCII: the arguments in the system's code page read them as well.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tvq::CommandLine line = tvq::ParseCommandLine(args, tvq::OptionStyle::kWindows);
    if (line.action != tvq::CommandAction::kRun) return tvq::AnswerCommandLine(line);
    tvq::MachineScreen screen(std::make_unique<tvq::Win32Host>(line.options));
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
