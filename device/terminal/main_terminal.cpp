// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The program in a terminal: the command line, the signals as a self-pipe, the machine over
// the terminal host and the program's start-up.
#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "device/machine/command_line.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/machine/program_name.h"
#include "device/posix/command_line_answer.h"
#include "device/posix/signal_pipe.h"
#include "device/terminal/terminal_host.h"

namespace {

std::string Usage() {
    return std::string("Usage: ") + tvq::kProgramName +
           "-terminal [OPTION]...\n"
           "Mix one colour from blue, green and red, 64 levels each, on a 640 x 480,\n"
           "16-colour screen, with keys or the mouse, in a terminal that shows pictures\n"
           "(kitty graphics or sixel: xterm -ti vt340, kitty, WezTerm, foot, iTerm2).\n"
           "\n"
           "      --scale N     show the picture at whole-number scale N (the largest\n"
           "                    that fits the terminal when N does not)\n"
           "  -h, --help        show this help and end\n"
           "  -V, --version     show the version and end\n"
           "\n"
           "Every key goes to the program (E ends it); Ctrl+C also copies the mix as\n"
           "#RRGGBB to the terminal's clipboard, and a pasted colour sets it. The title\n"
           "shows the mix.\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tvq::CommandLine line = tvq::ParseCommandLine(args, tvq::OptionStyle::kTerminal);
    if (line.action == tvq::CommandAction::kHelp) line.text = Usage();
    if (line.action != tvq::CommandAction::kRun) return tvq::AnswerCommandLine(line);
    // Once a process, before anything else runs: every signal the host acts on arrives as a
    // byte on the self-pipe it waits on.
    tvq::signal_pipe::Install({SIGTERM, SIGHUP, SIGINT, SIGTSTP, SIGCONT, SIGWINCH});
    tvq::MachineScreen screen(std::make_unique<tvq::TerminalHost>(line.options));
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
