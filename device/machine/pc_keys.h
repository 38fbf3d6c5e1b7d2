// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tvq {

// A physical key as every host can name it: its USB HID usage on the keyboard page (the
// numbering SDL's scancodes and the browser's KeyboardEvent.code both come down to).
namespace usage {
constexpr int kA = 4;
constexpr int kZ = 29;
constexpr int k1 = 30;
constexpr int k9 = 38;
constexpr int k0 = 39;
constexpr int kReturn = 40;
constexpr int kEscape = 41;
constexpr int kBackspace = 42;
constexpr int kTab = 43;
constexpr int kSpace = 44;
constexpr int kMinus = 45;
constexpr int kEquals = 46;
constexpr int kLeftBracket = 47;
constexpr int kRightBracket = 48;
constexpr int kBackslash = 49;
constexpr int kNonUsHash = 50;
constexpr int kSemicolon = 51;
constexpr int kApostrophe = 52;
constexpr int kGrave = 53;
constexpr int kComma = 54;
constexpr int kPeriod = 55;
constexpr int kSlash = 56;
constexpr int kCapsLock = 57;
constexpr int kF1 = 58;
constexpr int kF10 = 67;
constexpr int kF11 = 68;
constexpr int kF12 = 69;
constexpr int kPrintScreen = 70;
constexpr int kScrollLock = 71;
constexpr int kPause = 72;
constexpr int kInsert = 73;
constexpr int kHome = 74;
constexpr int kPageUp = 75;
constexpr int kDelete = 76;
constexpr int kEnd = 77;
constexpr int kPageDown = 78;
constexpr int kRight = 79;
constexpr int kLeft = 80;
constexpr int kDown = 81;
constexpr int kUp = 82;
constexpr int kNumLock = 83;
constexpr int kKeypadDivide = 84;
constexpr int kKeypadMultiply = 85;
constexpr int kKeypadMinus = 86;
constexpr int kKeypadPlus = 87;
constexpr int kKeypadEnter = 88;
constexpr int kKeypad1 = 89;
constexpr int kKeypad2 = 90;
constexpr int kKeypad3 = 91;
constexpr int kKeypad4 = 92;
constexpr int kKeypad5 = 93;
constexpr int kKeypad6 = 94;
constexpr int kKeypad7 = 95;
constexpr int kKeypad8 = 96;
constexpr int kKeypad9 = 97;
constexpr int kKeypad0 = 98;
constexpr int kKeypadPeriod = 99;
constexpr int kNonUsBackslash = 100;
constexpr int kReturn2 = 158;
}  // namespace usage

// Modifier state at a key-down.
namespace keymod {
constexpr unsigned kShift = 1u << 0;
constexpr unsigned kCtrl = 1u << 1;
constexpr unsigned kLeftAlt = 1u << 2;
constexpr unsigned kRightAlt = 1u << 3;  // AltGr on many layouts
constexpr unsigned kNumLock = 1u << 4;
}  // namespace keymod

// A key-down as the host saw it.
struct PcKeyEvent {
    int usage = 0;  // the physical key
    // The character the layout puts on the key unshifted, as Unicode (the layout's 'q' on
    // the physical A key of a French keyboard), or 0 when the key types no character.
    char32_t symbol = 0;
    // The layout calls this key Break or Pause (whatever its position).
    bool breakKey = false;
    unsigned modifiers = 0;
    // What the key types, as UTF-8, when the host knows it at the key-down (a browser does);
    // empty when its text arrives separately afterwards (SDL's text events).
    std::string text{};
};

// What one key-down means to the program.
struct KeyMapping {
    enum class Kind {
        kNone,  // no key (modifiers, locks, Pause/Break, keys a PC keyboard lacks)
        kKey,   // `key` is the key string
        kText,  // an ordinary key: the layout's text says which character
    };
    Kind kind = Kind::kNone;
    std::string key{};
};

// Maps a key-down to the PC BIOS key string: one byte for an ordinary key, a zero byte and
// the scan code for an extended key. Pure.
//  - Letters with Ctrl give 1..26 and with the left Alt the letter key's scan code; letters
//    are taken from the layout (the symbol), falling back to the key's position.
//  - Digits and punctuation with the left Alt go by the key's position (Alt+1 = 120 ...).
//  - The right Alt alone is left to the layout for ordinary keys (it is AltGr on many), but
//    counts as Alt for function, cursor and editing keys.
//  - Keypad keys follow Num Lock, inverted by Shift, as on a PC.
KeyMapping MapPcKeyDown(const PcKeyEvent& key);

}  // namespace tvq
