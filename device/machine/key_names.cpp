// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/key_names.h"

#include <string>

namespace tvq {

namespace {

// Turns written key names and chords such as "Ctrl+C" into USB usage numbers and complete key
// events, as a US keyboard would produce them. ParseKeyChord strips the modifiers from the front,
// looks up what is left with KeyNameToUsage, then fills in symbol and text from two tables indexed
// by usage. The lookup tries single characters and regular name patterns before it searches the
// table of named keys. Names match whatever their ASCII case, and usage 0 means "no such key"
// throughout, which ParseKeyChord turns into an empty result.
struct NameUsage {
    std::string_view name;
    int usage;
};

// Every key that is not a letter, digit or function key, by KeyboardEvent.code name first and
// then the names people use for it.
constexpr NameUsage kNamedKeys[] = {
    {"Enter", usage::kReturn},
    {"Return", usage::kReturn},
    {"Escape", usage::kEscape},
    {"Esc", usage::kEscape},
    {"Backspace", usage::kBackspace},
    {"Tab", usage::kTab},
    {"Space", usage::kSpace},
    {"Minus", usage::kMinus},
    {"-", usage::kMinus},
    {"Equal", usage::kEquals},
    {"=", usage::kEquals},
    {"BracketLeft", usage::kLeftBracket},
    {"[", usage::kLeftBracket},
    {"BracketRight", usage::kRightBracket},
    {"]", usage::kRightBracket},
    {"Backslash", usage::kBackslash},
    {"\\", usage::kBackslash},
    {"Semicolon", usage::kSemicolon},
    {";", usage::kSemicolon},
    {"Quote", usage::kApostrophe},
    {"'", usage::kApostrophe},
    {"Backquote", usage::kGrave},
    {"`", usage::kGrave},
    {"Comma", usage::kComma},
    {",", usage::kComma},
    {"Period", usage::kPeriod},
    {".", usage::kPeriod},
    {"Slash", usage::kSlash},
    {"/", usage::kSlash},
    {"CapsLock", usage::kCapsLock},
    {"PrintScreen", usage::kPrintScreen},
    {"ScrollLock", usage::kScrollLock},
    {"Pause", usage::kPause},
    {"Insert", usage::kInsert},
    {"Ins", usage::kInsert},
    {"Home", usage::kHome},
    {"PageUp", usage::kPageUp},
    {"PgUp", usage::kPageUp},
    {"Delete", usage::kDelete},
    {"Del", usage::kDelete},
    {"End", usage::kEnd},
    {"PageDown", usage::kPageDown},
    {"PgDn", usage::kPageDown},
    {"ArrowRight", usage::kRight},
    {"Right", usage::kRight},
    {"ArrowLeft", usage::kLeft},
    {"Left", usage::kLeft},
    {"ArrowDown", usage::kDown},
    {"Down", usage::kDown},
    {"ArrowUp", usage::kUp},
    {"Up", usage::kUp},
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

// What the keys from A (usage 4) to / (usage 56) type on a US keyboard, unshifted and
// shifted; a space stands for a key that types nothing (Enter, Escape, Backspace, Tab).
constexpr std::string_view kUsUnshifted = "abcdefghijklmnopqrstuvwxyz1234567890     -=[]\\\\;'`,./";
constexpr std::string_view kUsShifted = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()     _+{}||:\"~<>?";
// Both strings are indexed by usage - usage::kA, so one character too many or too few would shift
// every later key; 4 to 56 makes 53 entries.
static_assert(kUsUnshifted.size() == usage::kSlash - usage::kA + 1);
static_assert(kUsShifted.size() == kUsUnshifted.size());

// Folds ASCII letters only, whatever the locale; other bytes come back unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Comparing the lengths first lets one index serve both strings and keeps a mere prefix from
// matching.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// substr clamps to the text's end, so a text shorter than the prefix gives a shorter piece and
// fails on length.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Gives 0 for anything but a letter; that cannot be mistaken for a key, as the letters start at
// usage 4.
int Letter(char c) {
    c = Lower(c);
    return c >= 'a' && c <= 'z' ? usage::kA + (c - 'a') : 0;
}

// The digit 0 needs its own case because its usage follows that of 9 instead of preceding that of
// 1.
int Digit(char c) {
    if (c < '0' || c > '9') return 0;
    return c == '0' ? usage::k0 : usage::k1 + (c - '1');
}

// F1..F12 (F13..F20 are in the table).
int FunctionKey(std::string_view name) {
    // At most two digits can follow the F, so the number stays below 100: "F12" gives 1 * 10 + 2 =
    // 12.
    if (name.size() < 2 || name.size() > 3 || Lower(name[0]) != 'f') return 0;
    int number = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 10) return usage::kF1 + number - 1;
    if (number == 11) return usage::kF11;
    if (number == 12) return usage::kF12;
    // F0 and numbers above 12 end here; for F13 to F20 the caller goes on to the table.
    return 0;
}

}  // namespace

// A one-character name is tried as a letter or digit first, so "f" is the letter key; punctuation
// such as ";" falls through to the table. "KeyA" and "a" both give usage 4. An empty name matches
// nothing and gives 0.
int KeyNameToUsage(std::string_view name) {
    if (name.size() == 1 && Letter(name[0]) != 0) return Letter(name[0]);
    if (name.size() == 1 && Digit(name[0]) != 0) return Digit(name[0]);
    if (name.size() == 4 && StartsWithIgnoringCase(name, "Key") && Letter(name[3]) != 0) {
        return Letter(name[3]);
    }
    if (name.size() == 6 && StartsWithIgnoringCase(name, "Digit") && Digit(name[5]) != 0) {
        return Digit(name[5]);
    }
    if (const int function = FunctionKey(name); function != 0) return function;
    for (const NameUsage& entry : kNamedKeys) {
        if (EqualsIgnoringCase(entry.name, name)) return entry.usage;
    }
    return 0;
}

// An unknown modifier or key makes the whole chord fail. So does a chord that ends in '+': "Ctrl+"
// leaves an empty key name, and "Shift++" leaves "+", where the loop stops because the plus stands
// at position 0.
std::optional<PcKeyEvent> ParseKeyChord(std::string_view chord) {
    PcKeyEvent key;
    // Modifiers stand before the key, each followed by '+'; the key itself may be "+"-less
    // only, so "Shift+=" names Shift and the equals key.
    for (std::size_t plus = chord.find('+'); plus != std::string_view::npos && plus > 0;
         plus = chord.find('+')) {
        const std::string_view modifier = chord.substr(0, plus);
        if (EqualsIgnoringCase(modifier, "Ctrl") || EqualsIgnoringCase(modifier, "Control")) {
            key.modifiers |= keymod::kCtrl;
        } else if (EqualsIgnoringCase(modifier, "Shift")) {
            key.modifiers |= keymod::kShift;
        } else if (EqualsIgnoringCase(modifier, "Alt")) {
            key.modifiers |= keymod::kLeftAlt;
        } else if (EqualsIgnoringCase(modifier, "AltGr")) {
            key.modifiers |= keymod::kRightAlt;
        } else {
            return std::nullopt;
        }
        // Only this by-value view moves on; the caller's text is untouched. The next search then
        // starts after the '+', so modifiers may come in any order or repeat.
        chord.remove_prefix(plus + 1);
    }
    key.usage = KeyNameToUsage(chord);
    if (key.usage == 0) return std::nullopt;
    key.breakKey = key.usage == usage::kPause;
    // Keys outside this range, such as arrows, function keys and the keypad, keep their usage and
    // modifiers but get no symbol or text.
    if (key.usage >= usage::kA && key.usage <= usage::kSlash) {
        const auto at = static_cast<std::size_t>(key.usage - usage::kA);
        if (kUsUnshifted[at] != ' ') {
            // The symbol is the unshifted character even with Shift held: "Shift+1" gives symbol
            // '1' and text "!".
            key.symbol = static_cast<unsigned char>(kUsUnshifted[at]);
            // Ctrl, Alt or AltGr suppresses the text, so "Ctrl+C" carries symbol 'c' and no text;
            // Shift alone only selects the other table.
            const bool typesText =
                (key.modifiers & (keymod::kCtrl | keymod::kLeftAlt | keymod::kRightAlt)) == 0;
            if (typesText) {
                key.text.push_back((key.modifiers & keymod::kShift) != 0 ? kUsShifted[at]
                                                                         : kUsUnshifted[at]);
            }
        }
    }
    // Space lies inside the table's range, but its entry there is the blank that marks keys
    // without text, so it is filled in here; Shift makes no difference to it.
    if (key.usage == usage::kSpace) {
        key.symbol = U' ';
        if ((key.modifiers & (keymod::kCtrl | keymod::kLeftAlt | keymod::kRightAlt)) == 0) {
            key.text.push_back(' ');
        }
    }
    return key;
}

}  // namespace tvq
