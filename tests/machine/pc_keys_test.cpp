// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Key-downs -> PC key strings, as every host hands them over: physical keys by USB usage, the
// layout's character, the modifiers.
#include "device/machine/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace tvq {
namespace {

std::string Ext(int code) {
    return std::string{'\0', static_cast<char>(code)};
}
std::string Ch(int code) {
    return std::string(1, static_cast<char>(code));
}

// The character a US layout puts on the key unshifted, or 0.
char32_t UsSymbol(int key) {
    if (key >= usage::kA && key <= usage::kZ) return U'a' + static_cast<char32_t>(key - usage::kA);
    if (key >= usage::k1 && key <= usage::k9) return U'1' + static_cast<char32_t>(key - usage::k1);
    switch (key) {
        case usage::k0:
            return U'0';
        case usage::kSpace:
            return U' ';
        case usage::kMinus:
            return U'-';
        case usage::kEquals:
            return U'=';
        case usage::kLeftBracket:
            return U'[';
        case usage::kRightBracket:
            return U']';
        case usage::kBackslash:
        case usage::kNonUsBackslash:
            return U'\\';
        case usage::kSemicolon:
            return U';';
        case usage::kApostrophe:
            return U'\'';
        case usage::kGrave:
            return U'`';
        case usage::kComma:
            return U',';
        case usage::kPeriod:
            return U'.';
        case usage::kSlash:
            return U'/';
        case usage::kDelete:
            return U'\x7F';  // a character code of its own, as desktops report it
        default:
            return 0;
    }
}

// A key-down on a US layout.
PcKeyEvent Us(int key, unsigned modifiers = 0) {
    PcKeyEvent event;
    event.usage = key;
    event.symbol = UsSymbol(key);
    event.breakKey = key == usage::kPause;
    event.modifiers = modifiers;
    return event;
}

// A key-down on another layout: the key at `key` carries `symbol`.
PcKeyEvent Layout(int key, char32_t symbol, unsigned modifiers) {
    PcKeyEvent event;
    event.usage = key;
    event.symbol = symbol;
    event.modifiers = modifiers;
    return event;
}

// Usages with no constant of their own in the machine.
constexpr int kF2 = usage::kF1 + 1;
constexpr int kF9 = usage::kF1 + 8;
constexpr int kF13 = 104;
constexpr int kCancel = 155;
constexpr int kLeftShift = 225;
constexpr int kRightCtrl = 228;
constexpr int kLeftGui = 227;
constexpr int kVolumeUp = 128;

int Letter(char c) {
    return usage::kA + (c - 'a');
}
int Digit(int d) {
    return d == 0 ? usage::k0 : usage::k1 + (d - 1);
}

constexpr unsigned kShift = keymod::kShift;
constexpr unsigned kCtrl = keymod::kCtrl;
constexpr unsigned kAlt = keymod::kLeftAlt;
constexpr unsigned kAltGr = keymod::kRightAlt;
constexpr unsigned kNum = keymod::kNumLock;

struct KeyCase {
    const char* what;
    PcKeyEvent key;
    KeyMapping::Kind kind;
    std::string expected;
};

constexpr auto kKey = KeyMapping::Kind::kKey;
constexpr auto kText = KeyMapping::Kind::kText;
constexpr auto kNone = KeyMapping::Kind::kNone;

TEST(PcKeysTest, KeyDownMapsToBiosKeyStrings) {
    const KeyCase cases[] = {
        // Cursor block, and the same codes whatever Shift does.
        {"Up", Us(usage::kUp), kKey, Ext(72)},
        {"Down", Us(usage::kDown), kKey, Ext(80)},
        {"Left", Us(usage::kLeft), kKey, Ext(75)},
        {"Right", Us(usage::kRight), kKey, Ext(77)},
        {"Home", Us(usage::kHome), kKey, Ext(71)},
        {"End", Us(usage::kEnd), kKey, Ext(79)},
        {"PgUp", Us(usage::kPageUp), kKey, Ext(73)},
        {"PgDn", Us(usage::kPageDown), kKey, Ext(81)},
        {"Insert", Us(usage::kInsert), kKey, Ext(82)},
        {"Delete", Us(usage::kDelete), kKey, Ext(83)},
        {"Shift+Up", Us(usage::kUp, kShift), kKey, Ext(72)},
        {"Up with Num Lock", Us(usage::kUp, kNum), kKey, Ext(72)},
        {"Ctrl+Left", Us(usage::kLeft, kCtrl), kKey, Ext(115)},
        {"Ctrl+Right", Us(usage::kRight, kCtrl), kKey, Ext(116)},
        {"Ctrl+End", Us(usage::kEnd, kCtrl), kKey, Ext(117)},
        {"Ctrl+PgDn", Us(usage::kPageDown, kCtrl), kKey, Ext(118)},
        {"Ctrl+Home", Us(usage::kHome, kCtrl), kKey, Ext(119)},
        {"Ctrl+PgUp", Us(usage::kPageUp, kCtrl), kKey, Ext(132)},
        {"Ctrl+Up", Us(usage::kUp, kCtrl), kKey, Ext(141)},
        {"Ctrl+Down", Us(usage::kDown, kCtrl), kKey, Ext(145)},
        {"Alt+Up", Us(usage::kUp, kAlt), kKey, Ext(152)},
        // Function keys and their shifted forms; Alt wins over Ctrl over Shift.
        {"F1", Us(usage::kF1), kKey, Ext(59)},
        {"F10", Us(usage::kF10), kKey, Ext(68)},
        {"F11", Us(usage::kF11), kKey, Ext(133)},
        {"F12", Us(usage::kF12), kKey, Ext(134)},
        {"Shift+F1", Us(usage::kF1, kShift), kKey, Ext(84)},
        {"Shift+F10", Us(usage::kF10, kShift), kKey, Ext(93)},
        {"Ctrl+F1", Us(usage::kF1, kCtrl), kKey, Ext(94)},
        {"Ctrl+F10", Us(usage::kF10, kCtrl), kKey, Ext(103)},
        {"Alt+F1", Us(usage::kF1, kAlt), kKey, std::string("\0h", 2)},
        {"Alt+F9", Us(kF9, kAlt), kKey, std::string("\0p", 2)},
        {"Right Alt+F1", Us(usage::kF1, kAltGr), kKey, Ext(104)},
        {"Alt+F10", Us(usage::kF10, kAlt), kKey, Ext(113)},
        {"Ctrl+Alt+F2", Us(kF2, kAlt | kCtrl), kKey, Ext(105)},
        {"Shift+F11", Us(usage::kF11, kShift), kKey, Ext(135)},
        {"Shift+F12", Us(usage::kF12, kShift), kKey, Ext(136)},
        {"Ctrl+F11", Us(usage::kF11, kCtrl), kKey, Ext(137)},
        {"Ctrl+F12", Us(usage::kF12, kCtrl), kKey, Ext(138)},
        {"Alt+F11", Us(usage::kF11, kAlt), kKey, Ext(139)},
        {"Alt+F12", Us(usage::kF12, kAlt), kKey, Ext(140)},
        // Keypad: Num Lock off gives the cursor codes, on gives digits, Shift inverts.
        {"KP8 Num Lock off", Us(usage::kKeypad8), kKey, Ext(72)},
        {"KP2 Num Lock off", Us(usage::kKeypad2), kKey, Ext(80)},
        {"KP4 Num Lock off", Us(usage::kKeypad4), kKey, Ext(75)},
        {"KP6 Num Lock off", Us(usage::kKeypad6), kKey, Ext(77)},
        {"KP7 Num Lock off", Us(usage::kKeypad7), kKey, Ext(71)},
        {"KP1 Num Lock off", Us(usage::kKeypad1), kKey, Ext(79)},
        {"KP9 Num Lock off", Us(usage::kKeypad9), kKey, Ext(73)},
        {"KP3 Num Lock off", Us(usage::kKeypad3), kKey, Ext(81)},
        {"KP0 Num Lock off", Us(usage::kKeypad0), kKey, Ext(82)},
        {"KP. Num Lock off", Us(usage::kKeypadPeriod), kKey, Ext(83)},
        {"KP5 Num Lock off", Us(usage::kKeypad5), kKey, Ext(76)},
        {"Ctrl+KP4 Num Lock off", Us(usage::kKeypad4, kCtrl), kKey, Ext(115)},
        {"KP8 Num Lock on", Us(usage::kKeypad8, kNum), kKey, "8"},
        {"KP5 Num Lock on", Us(usage::kKeypad5, kNum), kKey, "5"},
        {"KP. Num Lock on", Us(usage::kKeypadPeriod, kNum), kKey, "."},
        {"Shift+KP8 Num Lock on", Us(usage::kKeypad8, kNum | kShift), kKey, Ext(72)},
        {"Shift+KP8 Num Lock off", Us(usage::kKeypad8, kShift), kKey, "8"},
        {"KP/", Us(usage::kKeypadDivide), kKey, "/"},
        {"KP*", Us(usage::kKeypadMultiply, kNum), kKey, "*"},
        {"KP-", Us(usage::kKeypadMinus), kKey, "-"},
        {"KP+", Us(usage::kKeypadPlus), kKey, "+"},
        {"KP Enter", Us(usage::kKeypadEnter), kKey, Ch(13)},
        // Control characters.
        {"Enter", Us(usage::kReturn), kKey, Ch(13)},
        {"Ctrl+Enter", Us(usage::kReturn, kCtrl), kKey, Ch(10)},
        {"Escape", Us(usage::kEscape), kKey, Ch(27)},
        {"Backspace", Us(usage::kBackspace), kKey, Ch(8)},
        {"Tab", Us(usage::kTab), kKey, Ch(9)},
        {"Shift+Tab", Us(usage::kTab, kShift), kKey, Ext(15)},
        {"Ctrl+A", Us(Letter('a'), kCtrl), kKey, Ch(1)},
        {"Ctrl+Shift+Z", Us(Letter('z'), kCtrl | kShift), kKey, Ch(26)},
        {"Ctrl+C", Us(Letter('c'), kCtrl), kKey, Ch(3)},
        {"Ctrl+[", Us(usage::kLeftBracket, kCtrl), kKey, Ch(27)},
        {"Ctrl+2", Us(Digit(2), kCtrl), kKey, Ext(3)},
        {"Ctrl+7", Us(Digit(7), kCtrl), kNone, ""},
        // Ctrl with the layout's letter: on AZERTY the key at Q types 'a'.
        {"Ctrl+A on AZERTY", Layout(Letter('q'), U'a', kCtrl), kKey, Ch(1)},
        // A layout without Latin letters: the key's position decides.
        {"Ctrl+Cyrillic at S", Layout(Letter('s'), U'\u044B', kCtrl), kKey, Ch(19)},
        // Alt with letters and digits.
        {"Alt+Q", Us(Letter('q'), kAlt), kKey, Ext(16)},
        {"Alt+P", Us(Letter('p'), kAlt), kKey, Ext(25)},
        {"Alt+A", Us(Letter('a'), kAlt), kKey, Ext(30)},
        {"Alt+L", Us(Letter('l'), kAlt), kKey, Ext(38)},
        {"Alt+Z", Us(Letter('z'), kAlt), kKey, Ext(44)},
        {"Alt+M", Us(Letter('m'), kAlt), kKey, Ext(50)},
        {"Alt+Shift+E", Us(Letter('e'), kAlt | kShift), kKey, Ext(18)},
        {"Alt+1", Us(Digit(1), kAlt), kKey, Ext(120)},
        {"Alt+9", Us(Digit(9), kAlt), kKey, Ext(128)},
        {"Alt+0", Us(Digit(0), kAlt), kKey, Ext(129)},
        {"Alt+-", Us(usage::kMinus, kAlt), kKey, Ext(130)},
        {"Alt+=", Us(usage::kEquals, kAlt), kKey, Ext(131)},
        {"Alt+Enter", Us(usage::kReturn, kAlt), kKey, Ext(28)},
        {"Alt+Escape", Us(usage::kEscape, kAlt), kKey, Ext(1)},
        // AltGr (the right Alt) leaves ordinary keys to the layout: German AltGr+Q is '@'.
        {"AltGr+Q", Us(Letter('q'), kAltGr), kText, ""},
        // Ordinary keys wait for the layout's text.
        {"a", Us(Letter('a')), kText, ""},
        {"Shift+a", Us(Letter('a'), kShift), kText, ""},
        {"1", Us(Digit(1)), kText, ""},
        {"space", Us(usage::kSpace), kText, ""},
        {"e acute key", Layout(Digit(2), U'\u00E9', 0), kText, ""},
        {"ISO extra key", Us(usage::kNonUsBackslash), kText, ""},
        // No key at all.
        {"Pause", Us(usage::kPause), kNone, ""},
        {"Ctrl+Break", Us(usage::kPause, kCtrl), kNone, ""},
        {"Ctrl+Break as Cancel",
         [] {
             PcKeyEvent cancel = Us(kCancel, kCtrl);
             cancel.breakKey = true;  // the layout calls the key Break
             return cancel;
         }(),
         kNone, ""},
        {"Left Shift", Us(kLeftShift, kShift), kNone, ""},
        {"Right Ctrl", Us(kRightCtrl), kNone, ""},
        {"Caps Lock", Us(usage::kCapsLock), kNone, ""},
        {"Num Lock", Us(usage::kNumLock), kNone, ""},
        {"Scroll Lock", Us(usage::kScrollLock, kCtrl), kNone, ""},
        {"Print Screen", Us(usage::kPrintScreen), kNone, ""},
        {"Windows key", Us(kLeftGui), kNone, ""},
        {"Volume up", Us(kVolumeUp), kNone, ""},
        {"F13", Us(kF13), kNone, ""},
        {"Alt+KP8", Us(usage::kKeypad8, kAlt), kNone, ""},
    };
    for (const KeyCase& c : cases) {
        const KeyMapping m = MapPcKeyDown(c.key);
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.key, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tvq
