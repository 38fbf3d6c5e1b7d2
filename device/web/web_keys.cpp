// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/web/web_keys.h"

#include <string_view>

#include "device/machine/cp437_text.h"

namespace tvq {

namespace {

struct CodeUsage {
    std::string_view code;
    int usage;
};

// KeyboardEvent.code values that are not a letter, digit or function key, by USB HID usage.
constexpr CodeUsage kNamedCodes[] = {
    {"Enter", usage::kReturn},
    {"Escape", usage::kEscape},
    {"Backspace", usage::kBackspace},
    {"Tab", usage::kTab},
    {"Space", usage::kSpace},
    {"Minus", usage::kMinus},
    {"Equal", usage::kEquals},
    {"BracketLeft", usage::kLeftBracket},
    {"BracketRight", usage::kRightBracket},
    {"Backslash", usage::kBackslash},
    {"Semicolon", usage::kSemicolon},
    {"Quote", usage::kApostrophe},
    {"Backquote", usage::kGrave},
    {"Comma", usage::kComma},
    {"Period", usage::kPeriod},
    {"Slash", usage::kSlash},
    {"CapsLock", usage::kCapsLock},
    {"PrintScreen", usage::kPrintScreen},
    {"ScrollLock", usage::kScrollLock},
    {"Pause", usage::kPause},
    {"Insert", usage::kInsert},
    {"Home", usage::kHome},
    {"PageUp", usage::kPageUp},
    {"Delete", usage::kDelete},
    {"End", usage::kEnd},
    {"PageDown", usage::kPageDown},
    {"ArrowRight", usage::kRight},
    {"ArrowLeft", usage::kLeft},
    {"ArrowDown", usage::kDown},
    {"ArrowUp", usage::kUp},
    {"NumLock", usage::kNumLock},
    {"NumpadDivide", usage::kKeypadDivide},
    {"NumpadMultiply", usage::kKeypadMultiply},
    {"NumpadSubtract", usage::kKeypadMinus},
    {"NumpadAdd", usage::kKeypadPlus},
    {"NumpadEnter", usage::kKeypadEnter},
    {"Numpad1", usage::kKeypad1},
    {"Numpad2", usage::kKeypad2},
    {"Numpad3", usage::kKeypad3},
    {"Numpad4", usage::kKeypad4},
    {"Numpad5", usage::kKeypad5},
    {"Numpad6", usage::kKeypad6},
    {"Numpad7", usage::kKeypad7},
    {"Numpad8", usage::kKeypad8},
    {"Numpad9", usage::kKeypad9},
    {"Numpad0", usage::kKeypad0},
    {"NumpadDecimal", usage::kKeypadPeriod},
    {"IntlBackslash", usage::kNonUsBackslash},
    {"ContextMenu", 101},
    {"NumpadEqual", 103},
    {"F13", 104},
    {"F14", 105},
    {"F15", 106},
    {"F16", 107},
    {"F17", 108},
    {"F18", 109},
    {"F19", 110},
    {"F20", 111},
    {"IntlRo", 135},
    {"IntlYen", 137},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The one code point of `utf8`, or 0 when it is empty, malformed or more than one.
char32_t SingleCodePoint(std::string_view utf8) {
    if (utf8.empty()) return 0;
    std::size_t i = 0;
    const char32_t c = NextCodePoint(utf8, i);
    return c != kNoCodePoint && i == utf8.size() ? c : 0;
}

}  // namespace

int WebCodeToUsage(const std::string& code) {
    const std::string_view name(code);
    if (name.size() == 4 && StartsWith(name, "Key") && name[3] >= 'A' && name[3] <= 'Z') {
        return usage::kA + (name[3] - 'A');
    }
    if (name.size() == 6 && StartsWith(name, "Digit") && name[5] >= '0' && name[5] <= '9') {
        return name[5] == '0' ? usage::k0 : usage::k1 + (name[5] - '1');
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const std::string_view digits = name.substr(1);
        int number = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return 0;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 10) return usage::kF1 + number - 1;
        if (number == 11) return usage::kF11;
        if (number == 12) return usage::kF12;
    }
    for (const CodeUsage& entry : kNamedCodes) {
        if (entry.code == name) return entry.usage;
    }
    return 0;
}

PcKeyEvent ToPcKeyEvent(const WebKeyEvent& event) {
    PcKeyEvent key;
    key.usage = WebCodeToUsage(event.code);
    const char32_t character = SingleCodePoint(event.key);
    if (character >= 0x20 && character != 0x7F) {
        key.symbol = character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
        key.text = event.key;
    }
    key.breakKey = event.key == "Pause" || event.key == "Cancel";
    key.modifiers = (event.shift ? keymod::kShift : 0u) | (event.ctrl ? keymod::kCtrl : 0u) |
                    (event.leftAlt ? keymod::kLeftAlt : 0u) |
                    (event.rightAlt ? keymod::kRightAlt : 0u) |
                    (event.numLock ? keymod::kNumLock : 0u);
    return key;
}

}  // namespace tvq
