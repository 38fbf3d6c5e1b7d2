// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/command_line.h"

#include <charconv>
#include <utility>

#include "device/machine/program_name.h"

// The build sets it from the project's one version (a unit test checks that it did); a bare
// syntax check of the core compiles without it.
#ifndef TVQ_VERSION
#define TVQ_VERSION "(unknown)"
#endif

namespace tvq {

namespace {

// A scale beyond any display there is; the desktop's fit brings it down anyway.
constexpr int kLargestScale = 64;

// Turns the arguments into a plain result and does nothing else: no text is written and no window
// opened here, as the caller acts on the CommandLine it gets. The loop reads from left to right
// and gathers the options in a local StartOptions, which reaches the result only when every
// argument has been accepted. Help, version and errors leave the loop at once with a result that
// carries text and a status but default options.
std::string Usage(OptionStyle style) {
    std::string text = std::string("Usage: ") + kProgramName + " [OPTION]...\n" +
                       "Mix one colour from blue, green and red, 64 levels each, on a 640 x 480,\n"
                       "16-colour screen, with keys or the mouse.\n"
                       "\n"
                       "  -f, --fullscreen  start full screen\n"
                       "      --window      start in a window (the default)\n"
                       "      --scale N     start the window at whole-number scale N (the largest\n"
                       "                    that fits the desktop when N does not)\n"
                       "  -h, --help        show this help and end\n";
    if (style == OptionStyle::kWindows) text += "  /?                the same\n";
    text +=
        "  -V, --version     show the version and end\n"
        "\n"
        "Keys the window takes: Alt+Enter and F11 switch between the window and full\n"
        "screen, Escape leaves full screen. Every other key goes to the program (E ends\n"
        "it); Ctrl+C also copies the mix as #RRGGBB, Ctrl+V pastes a colour into it.\n";
    return text;
}

// Only an error changes the stream and the status; help and version keep standard output and 0.
CommandLine Done(CommandAction action, std::string text) {
    CommandLine result;
    result.action = action;
    result.text = std::move(text);
    if (action == CommandAction::kError) {
        result.toStandardError = true;
        result.status = 2;
    }
    return result;
}

CommandLine Error(std::string_view what, std::string_view argument) {
    return Done(CommandAction::kError, std::string(kProgramName) + ": " + std::string(what) + " '" +
                                           std::string(argument) + "' (try --help)\n");
}

// Writes scale only on success, so a refused value leaves the caller's setting as it was.
bool ReadScale(std::string_view text, int& scale) {
    int value = 0;
    const char* const end = text.data() + text.size();
    // from_chars stops at the first character that is no digit and reports a number too large for
    // an int, so 2x and 99999999999 both fail; -3 parses and is caught by the range test.
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc{} || stop != end || value < 1 ||
        value > kLargestScale) {
        return false;
    }
    scale = value;
    return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args, OptionStyle style) {
    StartOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help" || (style == OptionStyle::kWindows && arg == "/?")) {
            return Done(CommandAction::kHelp, Usage(style));
        }
        if (arg == "-V" || arg == "--version") {
            return Done(CommandAction::kVersion,
                        std::string(kProgramName) + " " + TVQ_VERSION +
                            "\nFree software under the MIT licence; it includes a code page 437 "
                            "font under its own notice.\n");
        }
        // For the terminal the two window options match nothing below and end as unknown options.
        const bool window = style != OptionStyle::kTerminal;
        if (window && (arg == "-f" || arg == "--fullscreen")) {
            options.mode = WindowMode::kFullScreen;
        } else if (window && arg == "--window") {
            options.mode = WindowMode::kWindow;
        } else if (arg == "--scale" || arg.substr(0, 8) == "--scale=") {
            std::string_view value;
            // --scale alone has 7 characters, so a longer one holds its value after the equals
            // sign; --scale= gives an empty value, which ReadScale refuses.
            if (arg.size() > 7) {
                value = arg.substr(8);
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it is: for --scale --window the complaint names
                // --window.
                value = args[++i];
            } else {
                return Done(CommandAction::kError,
                            std::string(kProgramName) +
                                ": option '--scale' needs a whole number (try --help)\n");
            }
            // A repeated --scale overwrites the one before it, so the last counts.
            if (!ReadScale(value, options.scale)) {
                return Error("--scale takes a whole number from 1 to 64, not", value);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Error("unknown option", arg);
        } else {
            // A lone dash and an empty argument land here, as the test above wants a dash with
            // something after it.
            return Error("unexpected argument", arg);
        }
    }
    CommandLine result;
    result.options = options;
    return result;
}

}  // namespace tvq
