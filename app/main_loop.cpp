// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include <string>

#include "app/program.h"

namespace tvq {

namespace {

void UpperCase(std::string& text) {
    // Only a..z: the zero byte of an extended key and bytes above 127 stay as they are, while
    // the scan code after the zero byte is upper-cased like any other character.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

const std::string kUpKey("\0H", 2);
const std::string kDownKey("\0P", 2);

}  // namespace

void Program::MainLoopPass() {
    std::string key = screen_.PollKey();
    if (key.empty()) {
        if (mouse_.mousePresent != 0) pointer_.PollPointer();
        return;
    }
    UpperCase(key);
    if (key == "E") screen_.EndProgram();
    if (key == "Z") {
        mixer_.ResetColors();
        return;
    }
    // Independent tests: no command changes the key, so at most one of them matches.
    if (key == "R") mixer_.SelectChannel("R");
    if (key == "G") mixer_.SelectChannel("G");
    if (key == "B") mixer_.SelectChannel("B");
    if (key == kUpKey) mixer_.RaiseLevel();
    if (key == kDownKey) mixer_.LowerLevel();
}

void Program::MainLoop() {
    for (;;) MainLoopPass();
}

}  // namespace tvq
