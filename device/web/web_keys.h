// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "device/machine/pc_keys.h"

namespace tvq {

// A keydown as the page sees it: KeyboardEvent.code names the physical key, KeyboardEvent.key
// what the layout makes of it (a character, or a name such as "ArrowUp"), plus the modifiers.
struct WebKeyEvent {
    std::string code;
    std::string key;
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false;
    bool rightAlt = false;  // AltRight, or AltGraph
    bool numLock = false;
};

// The USB HID usage of a KeyboardEvent.code ("KeyA" -> 4, "ArrowUp" -> 82); 0 for a code no
// PC keyboard has.
int WebCodeToUsage(const std::string& code);

// The keydown for the machine's keyboard: the physical key by its code, the layout's
// character from the key (letters lower-cased as the unshifted symbol), and the key's text
// when it types one character.
PcKeyEvent ToPcKeyEvent(const WebKeyEvent& event);

}  // namespace tvq
