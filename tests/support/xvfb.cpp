// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace tvq {

Xvfb::Xvfb(int width, int height) {
    // Xvfb writes the display number it took into this pipe once it accepts clients.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    ChildLaunch launch;
    launch.argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                   "-screen",   "0",          screen,
                   "-nolisten", "tcp",        "-noreset"};
    launch.keepOpen = {fds[1]};
    // A test that dies leaves no server behind.
    launch.endsWithTest = true;
    launch.endSignal = SIGTERM;
    launch.endGrace_s = 5.0;
    server_ = ChildProcess(launch);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto start = std::chrono::steady_clock::now();
    while (server_.Started() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        if (poll(&p, 1, 100) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) <= 0 || c == '\n') break;
            number.push_back(c);
        }
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

void Xvfb::Stop() {
    server_ = ChildProcess();  // which ends the server as its launch says
}

}  // namespace tvq
