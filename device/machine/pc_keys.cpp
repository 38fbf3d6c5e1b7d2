// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/pc_keys.h"

#include <array>

namespace tvq {

namespace {

std::string Extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}
std::string Byte(int value) {
    return std::string(1, static_cast<char>(value));
}
KeyMapping Key(std::string key) {
    return {KeyMapping::Kind::kKey, std::move(key)};
}
KeyMapping None() {
    return {};
}
KeyMapping Text() {
    return {KeyMapping::Kind::kText, {}};
}

// BIOS scan codes of the letter keys, a..z.
constexpr std::array<int, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                  36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                  31, 20, 22, 47, 17, 45, 21, 44};

struct ExtendedCodes {
    int plain = 0;
    int shift = 0;
    int ctrl = 0;
    int alt = 0;
};

// The function keys F1..F12.
constexpr std::array<ExtendedCodes, 12> kFunctionKeys = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// The cursor and editing keys; Shift does not change them.
struct CursorKey {
    int usage = 0;  // USB HID usage
    ExtendedCodes codes{};
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {usage::kHome, {71, 71, 119, 151}},
    {usage::kUp, {72, 72, 141, 152}},
    {usage::kPageUp, {73, 73, 132, 153}},
    {usage::kLeft, {75, 75, 115, 155}},
    {usage::kRight, {77, 77, 116, 157}},
    {usage::kEnd, {79, 79, 117, 159}},
    {usage::kDown, {80, 80, 145, 160}},
    {usage::kPageDown, {81, 81, 118, 161}},
    {usage::kInsert, {82, 82, 146, 162}},
    {usage::kDelete, {83, 83, 147, 163}},
}};

// A keypad key that doubles as a cursor key: its digit and its codes with Num Lock off.
struct KeypadKey {
    int usage = 0;  // USB HID usage
    char digit = 0;
    int plain = 0;
    int ctrl = 0;
};
constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    {usage::kKeypad7, '7', 71, 119},
    {usage::kKeypad8, '8', 72, 141},
    {usage::kKeypad9, '9', 73, 132},
    {usage::kKeypad4, '4', 75, 115},
    {usage::kKeypad5, '5', 76, 143},
    {usage::kKeypad6, '6', 77, 116},
    {usage::kKeypad1, '1', 79, 117},
    {usage::kKeypad2, '2', 80, 145},
    {usage::kKeypad3, '3', 81, 118},
    {usage::kKeypad0, '0', 82, 146},
    {usage::kKeypadPeriod, '.', 83, 147},
}};

template <typename Entry, std::size_t N>
const Entry* Find(const std::array<Entry, N>& table, int keyUsage) {
    for (const Entry& entry : table) {
        if (entry.usage == keyUsage) return &entry;
    }
    return nullptr;
}

// Alt with a digit or punctuation key, by the key's position.
int AltPositionCode(int keyUsage) {
    if (keyUsage >= usage::k1 && keyUsage <= usage::k9) {
        return 120 + (keyUsage - usage::k1);
    }
    switch (keyUsage) {
        case usage::k0:
            return 129;
        case usage::kMinus:
            return 130;
        case usage::kEquals:
            return 131;
        case usage::kLeftBracket:
            return 26;
        case usage::kRightBracket:
            return 27;
        case usage::kSemicolon:
            return 39;
        case usage::kApostrophe:
            return 40;
        case usage::kGrave:
            return 41;
        case usage::kBackslash:
            return 43;
        case usage::kComma:
            return 51;
        case usage::kPeriod:
            return 52;
        case usage::kSlash:
            return 53;
        default:
            return 0;
    }
}

// The letter a..z of the key: the layout's, else the one at that position; 0 for none.
char LetterOf(const PcKeyEvent& key) {
    if (key.symbol >= U'a' && key.symbol <= U'z') return static_cast<char>(key.symbol);
    if (key.symbol >= U'A' && key.symbol <= U'Z')
        return static_cast<char>(key.symbol - U'A' + U'a');
    if (key.usage >= usage::kA && key.usage <= usage::kZ) {
        return static_cast<char>('a' + (key.usage - usage::kA));
    }
    return 0;
}

}  // namespace

KeyMapping MapPcKeyDown(const PcKeyEvent& key) {
    const int keyUsage = key.usage;
    const bool shift = (key.modifiers & keymod::kShift) != 0;
    const bool ctrl = (key.modifiers & keymod::kCtrl) != 0;
    const bool leftAlt = (key.modifiers & keymod::kLeftAlt) != 0;
    const bool anyAlt = leftAlt || (key.modifiers & keymod::kRightAlt) != 0;
    const bool numLock = (key.modifiers & keymod::kNumLock) != 0;

    // Pause/Break, with or without Ctrl, is no key, and so is Ctrl+Scroll Lock (the Break of
    // keyboards without a Pause key).
    if (keyUsage == usage::kPause || key.breakKey) {
        return None();
    }

    if (keyUsage >= usage::kF1 && keyUsage <= usage::kF12) {
        const ExtendedCodes& codes =
            kFunctionKeys[keyUsage <= usage::kF10 ? keyUsage - usage::kF1
                                                  : 10 + (keyUsage - usage::kF11)];
        if (anyAlt) return Key(Extended(codes.alt));
        if (ctrl) return Key(Extended(codes.ctrl));
        if (shift) return Key(Extended(codes.shift));
        return Key(Extended(codes.plain));
    }

    if (const CursorKey* cursor = Find(kCursorKeys, keyUsage); cursor != nullptr) {
        if (anyAlt) return Key(Extended(cursor->codes.alt));
        if (ctrl) return Key(Extended(cursor->codes.ctrl));
        return Key(Extended(cursor->codes.plain));
    }

    if (const KeypadKey* keypad = Find(kKeypadKeys, keyUsage); keypad != nullptr) {
        // With Alt the PC composes a character code from keypad digits; not supported, so no
        // key.
        if (anyAlt) return None();
        if (numLock != shift && !ctrl) return Key(Byte(keypad->digit));
        return Key(Extended(ctrl ? keypad->ctrl : keypad->plain));
    }

    switch (keyUsage) {
        case usage::kKeypadDivide:
            return anyAlt ? Key(Extended(164)) : ctrl ? Key(Extended(149)) : Key("/");
        case usage::kKeypadMultiply:
            return anyAlt ? Key(Extended(55)) : ctrl ? Key(Extended(150)) : Key("*");
        case usage::kKeypadMinus:
            return anyAlt ? Key(Extended(74)) : ctrl ? Key(Extended(142)) : Key("-");
        case usage::kKeypadPlus:
            return anyAlt ? Key(Extended(78)) : ctrl ? Key(Extended(144)) : Key("+");
        case usage::kKeypadEnter:
            return anyAlt ? Key(Extended(166)) : ctrl ? Key(Byte(10)) : Key(Byte(13));
        case usage::kReturn:
        case usage::kReturn2:
            return anyAlt ? Key(Extended(28)) : ctrl ? Key(Byte(10)) : Key(Byte(13));
        case usage::kEscape:
            return anyAlt ? Key(Extended(1)) : Key(Byte(27));
        case usage::kBackspace:
            return anyAlt ? Key(Extended(14)) : ctrl ? Key(Byte(127)) : Key(Byte(8));
        case usage::kTab:
            if (anyAlt) return Key(Extended(165));
            if (ctrl) return Key(Extended(148));
            return shift ? Key(Extended(15)) : Key(Byte(9));
        case usage::kSpace:
            return (ctrl || leftAlt) ? Key(" ") : Text();
        default:
            break;
    }

    // Everything else that is not an ordinary typing key gives nothing: modifiers, locks,
    // Print Screen, the keys PC keyboards lack.
    const bool typingKey = key.symbol >= 0x20 ||
                           (keyUsage >= usage::kA && keyUsage <= usage::kSlash) ||
                           keyUsage == usage::kNonUsBackslash;
    if (!typingKey) return None();

    if (ctrl && !anyAlt) {
        if (const char letter = LetterOf(key); letter != 0) return Key(Byte(letter - 'a' + 1));
        switch (key.symbol) {
            case U'[':
                return Key(Byte(27));
            case U'\\':
                return Key(Byte(28));
            case U']':
                return Key(Byte(29));
            case U'6':
                return Key(Byte(30));
            case U'-':
                return Key(Byte(31));
            case U'2':
                return Key(Extended(3));
            default:
                return None();
        }
    }
    if (leftAlt) {
        if (ctrl) return None();
        if (const char letter = LetterOf(key); letter != 0) {
            return Key(Extended(kLetterScanCodes[letter - 'a']));
        }
        if (const int altCode = AltPositionCode(keyUsage); altCode != 0)
            return Key(Extended(altCode));
        return None();
    }
    // An ordinary key (possibly with Shift or AltGr): the layout's text says which character.
    return Text();
}

}  // namespace tvq
