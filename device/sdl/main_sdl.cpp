// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The executable: the command line, the real machine of device/ and the program's start-up,
// nothing more.
#include <memory>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "device/machine/command_line.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/posix/command_line_answer.h"
#include "device/sdl/process_setup.h"
#include "device/sdl/sdl_host.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tvq::CommandLine line = tvq::ParseCommandLine(args, tvq::OptionStyle::kGnu);
    if (line.action != tvq::CommandAction::kRun) return tvq::AnswerCommandLine(line);
    // Before anything starts a thread; an answer above writes to the streams as they are.
    tvq::PrepareProcess();
    tvq::MachineScreen screen(std::make_unique<tvq::SdlHost>(line.options));
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
