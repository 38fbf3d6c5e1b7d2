// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// in_xvfb WIDTHxHEIGHT COMMAND [ARGUMENTS...]: runs the command on a private Xvfb server of
// that size (DISPLAY set to it, WAYLAND_DISPLAY removed) and ends the server after it. Exit
// status: the command's, 128 + the signal that ended it, or 2 when the server did not start.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/xvfb.h"

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc < 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
        height <= 0) {
        std::fprintf(stderr, "usage: in_xvfb WIDTHxHEIGHT COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const tvq::Xvfb server(width, height);
    if (!server.Ok()) {
        std::fprintf(stderr, "in_xvfb: Xvfb did not start\n");
        return 2;
    }
    tvq::ChildLaunch launch;
    launch.argv.assign(argv + 2, argv + argc);
    launch.environment = {{"DISPLAY", server.Display()}};
    launch.unset = {"WAYLAND_DISPLAY"};
    launch.output = tvq::kInherited;
    launch.errors = tvq::kInherited;
    launch.endsWithTest = true;
    tvq::ChildProcess command(launch);
    int status = 0;
    if (!command.WaitForExit(-1.0, &status)) return 2;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
