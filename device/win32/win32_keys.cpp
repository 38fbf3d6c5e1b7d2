// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/win32/win32_keys.h"

#include <array>

#include "device/machine/pc_keys.h"

namespace tvq {

namespace {

// Set 1 scan codes without the E0 prefix, 0x00..0x7F.
constexpr std::array<unsigned char, 0x80> kPlain = [] {
    std::array<unsigned char, 0x80> t{};
    t[0x01] = usage::kEscape;
    for (int i = 0; i < 9; ++i) t[0x02 + i] = static_cast<unsigned char>(usage::k1 + i);
    t[0x0B] = usage::k0;
    t[0x0C] = usage::kMinus;
    t[0x0D] = usage::kEquals;
    t[0x0E] = usage::kBackspace;
    t[0x0F] = usage::kTab;
    // The letter rows, by the letters of a US keyboard (usage 4 is A).
    constexpr char kRows[3][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr int kRowStart[3] = {0x10, 0x1E, 0x2C};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; kRows[row][i] != '\0'; ++i) {
            t[kRowStart[row] + i] = static_cast<unsigned char>(usage::kA + (kRows[row][i] - 'a'));
        }
    }
    t[0x1A] = usage::kLeftBracket;
    t[0x1B] = usage::kRightBracket;
    t[0x1C] = usage::kReturn;
    t[0x1D] = 224;  // left Ctrl
    t[0x27] = usage::kSemicolon;
    t[0x28] = usage::kApostrophe;
    t[0x29] = usage::kGrave;
    t[0x2A] = 225;                // left Shift
    t[0x2B] = usage::kBackslash;  // '#' on ISO keyboards: the same key to a PC
    t[0x33] = usage::kComma;
    t[0x34] = usage::kPeriod;
    t[0x35] = usage::kSlash;
    t[0x36] = 229;  // right Shift
    t[0x37] = usage::kKeypadMultiply;
    t[0x38] = 226;  // left Alt
    t[0x39] = usage::kSpace;
    t[0x3A] = usage::kCapsLock;
    for (int i = 0; i < 10; ++i) t[0x3B + i] = static_cast<unsigned char>(usage::kF1 + i);
    t[0x45] = usage::kPause;
    t[0x46] = usage::kScrollLock;
    t[0x47] = usage::kKeypad7;
    t[0x48] = usage::kKeypad8;
    t[0x49] = usage::kKeypad9;
    t[0x4A] = usage::kKeypadMinus;
    t[0x4B] = usage::kKeypad4;
    t[0x4C] = usage::kKeypad5;
    t[0x4D] = usage::kKeypad6;
    t[0x4E] = usage::kKeypadPlus;
    t[0x4F] = usage::kKeypad1;
    t[0x50] = usage::kKeypad2;
    t[0x51] = usage::kKeypad3;
    t[0x52] = usage::kKeypad0;
    t[0x53] = usage::kKeypadPeriod;
    t[0x54] = usage::kPrintScreen;  // Alt+Print Screen (SysRq)
    t[0x56] = usage::kNonUsBackslash;
    t[0x57] = usage::kF11;
    t[0x58] = usage::kF12;
    return t;
}();

// With the E0 prefix. E0 2A and E0 36 (the fake shifts around some keys) stay 0.
constexpr std::array<unsigned char, 0x80> kExtended = [] {
    std::array<unsigned char, 0x80> t{};
    t[0x1C] = usage::kKeypadEnter;
    t[0x1D] = 228;  // right Ctrl
    t[0x35] = usage::kKeypadDivide;
    t[0x37] = usage::kPrintScreen;
    t[0x38] = 230;  // right Alt
    t[0x45] = usage::kNumLock;
    t[0x46] = usage::kPause;  // Ctrl+Pause, Break
    t[0x47] = usage::kHome;
    t[0x48] = usage::kUp;
    t[0x49] = usage::kPageUp;
    t[0x4B] = usage::kLeft;
    t[0x4D] = usage::kRight;
    t[0x4F] = usage::kEnd;
    t[0x50] = usage::kDown;
    t[0x51] = usage::kPageDown;
    t[0x52] = usage::kInsert;
    t[0x53] = usage::kDelete;
    t[0x5B] = 227;  // left Windows key
    t[0x5C] = 231;  // right Windows key
    t[0x5D] = 101;  // Application (menu) key
    return t;
}();

}  // namespace

int ScanCodeToUsage(int scanCode, bool extended) {
    if (scanCode < 0 || scanCode >= 0x80) return 0;
    return extended ? kExtended[scanCode] : kPlain[scanCode];
}

}  // namespace tvq
