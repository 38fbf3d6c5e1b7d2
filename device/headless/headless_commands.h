// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "device/machine/pc_keys.h"

namespace tvq {

// One line of the headless host's input.
struct HeadlessCommand {
    enum class Kind {
        kNothing,  // a blank line or a comment (# ...)
        kKey,      // a key pressed and let go: "G", "Up", "Alt+F1", "Ctrl+C"
        kClick,    // "click X Y": the pointer to screen pixel (X, Y), the left button down
        kRelease,  // "release": the left button up
        kWait,     // "wait MS": nothing more is read for MS milliseconds of real time
        kShot,     // "shot FILE": the screen as a PNG, once the program waits for input
        kPaste,    // "paste TEXT": TEXT pasted, as Ctrl+V pastes the clipboard's on a desktop
        kInvalid,  // anything else; `error` says what is wrong with it
    };
    Kind kind = Kind::kNothing;
    PcKeyEvent key{};
    int x = 0;
    int y = 0;
    int wait_ms = 0;
    std::string file{};
    std::string text{};  // what "paste" pastes
    std::string error{};
};

// The longest `wait`: a day.
constexpr int kMaxHeadlessWait_ms = 86'400'000;

// Reads one line (without its line end; a trailing CR is ignored). Command words and key
// names are case-insensitive. Pure.
HeadlessCommand ParseHeadlessCommand(std::string_view line);

}  // namespace tvq
