// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The headless executable: the machine over the headless host and the program's start-up.
// telvardiquosmena-headless [--scale N] < commands
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/startup.h"
#include "device/headless/headless_host.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/machine/program_name.h"

namespace {

constexpr int kMaxShotScale = 8;

int Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: %s-headless [--scale N]\n"
                 "Reads one command a line on standard input: a key (G, Up, Alt+F1, Ctrl+C),\n"
                 "click X Y, release, wait MS, shot FILE (a PNG, N times 640 x 480; N is 1 to "
                 "%d).\n"
                 "Writes the title, the clipboard and each beep as lines on standard output.\n",
                 tvq::kProgramName, kMaxShotScale);
    return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") return Usage(stdout);
        if (option == "--scale" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (value.size() == 1 && value[0] >= '1' && value[0] - '0' <= kMaxShotScale) {
                scale = value[0] - '0';
                continue;
            }
        }
        return Usage(stderr);
    }
    tvq::MachineScreen screen(
        std::make_unique<tvq::HeadlessHost>(STDIN_FILENO, stdout, stderr, scale));
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
