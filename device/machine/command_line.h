// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tvq {

// How the program's picture starts.
enum class WindowMode {
    kWindow,
    kFullScreen,
};

struct StartOptions {
    WindowMode mode = WindowMode::kWindow;
    // The window's whole-number scale asked for on the command line; 0 for the largest that
    // fits the desktop. A scale that does not fit falls back to that largest.
    int scale = 0;
};

// What the command line asks for.
enum class CommandAction {
    kRun,
    kHelp,     // usage on standard output, status 0
    kVersion,  // the version on standard output, status 0
    kError,    // one line on standard error, status 2, no window
};

// The platform's conventions: Windows also takes /? for --help. The terminal's program is
// GNU's without the window's options (--fullscreen, --window).
enum class OptionStyle {
    kGnu,
    kWindows,
    kTerminal,
};

struct CommandLine {
    CommandAction action = CommandAction::kRun;
    StartOptions options{};
    // The text to write (usage, version or the error line), each line ending in '\n'.
    std::string text{};
    // Where the text goes, and the status the program ends with before opening anything.
    bool toStandardError = false;
    int status = 0;
};

// Parses the arguments after the program's name, as GNU programs do: options in any order,
// the last of --fullscreen and --window counts, --scale N or --scale=N, and --help, --version
// or the first error ends the reading there.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args, OptionStyle style);

}  // namespace tvq
