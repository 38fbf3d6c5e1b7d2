// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Keys by name, as the page's KeyboardEvent.code and people write them, into the key strings
// the program reads.
#include "device/machine/key_names.h"

#include <gtest/gtest.h>

#include <string>

#include "device/machine/pc_keyboard.h"

namespace tvq {
namespace {

// Names match whatever their case and with or without the "Key" prefix, so "a" and "KeyA" are one
// key. Zero means no key: the empty name, a bare prefix, trailing letters as in "KeyAB" or "Upp",
// and F numbers such as 0 and 21 all give it.
TEST(KeyNameToUsage, KnowsTheCodesAndThePeoplesNames) {
    const struct {
        const char* name;
        int usage;
    } cases[] = {
        {"KeyA", usage::kA},
        {"a", usage::kA},
        {"Z", usage::kZ},
        {"keyz", usage::kZ},
        {"Digit1", usage::k1},
        {"0", usage::k0},
        {"F1", usage::kF1},
        {"f10", usage::kF10},
        {"F11", usage::kF11},
        {"F12", usage::kF12},
        {"F13", 104},
        {"ArrowUp", usage::kUp},
        {"Up", usage::kUp},
        {"DOWN", usage::kDown},
        {"Left", usage::kLeft},
        {"Esc", usage::kEscape},
        {"Escape", usage::kEscape},
        {"Enter", usage::kReturn},
        {"Return", usage::kReturn},
        {"PgDn", usage::kPageDown},
        {"-", usage::kMinus},
        {"/", usage::kSlash},
        {"Numpad8", usage::kKeypad8},
        {"AltRight", 230},
        {"", 0},
        {"Key", 0},
        {"KeyAB", 0},
        {"Digit", 0},
        {"F0", 0},
        {"F21", 0},
        {"Fn", 0},
        {"+", 0},
        {"Upp", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyNameToUsage(c.name), c.usage) << c.name;
}

// The key string the program reads after the chord is pressed and let go.
std::string Typed(const char* chord) {
    const std::optional<PcKeyEvent> key = ParseKeyChord(chord);
    // The marker differs from an empty string, so a chord that parses but types nothing cannot
    // pass for a rejected one.
    if (!key) return "(none)";
    PcKeyboard keyboard;
    keyboard.KeyDown(*key, 0);
    // The release comes before the read, so this also needs a typed key to stay queued once its
    // key is up.
    keyboard.KeyUp(key->usage);
    return keyboard.Pop();
}

TEST(ParseKeyChord, GivesTheKeyStringsOfAUsKeyboard) {
    const struct {
        const char* chord;
        // A std::string with an explicit length, because keys without a character give two: NUL,
        // then a code, as Up gives NUL and 'H'. Built from the bare literal, it would end at the
        // NUL and be empty.
        std::string typed;
    } cases[] = {
        {"g", "g"},
        {"G", "g"},  // the key, not the capital
        {"Shift+g", "G"},
        {"Shift+1", "!"},
        {"=", "="},
        {"shift+=", "+"},
        {"Space", " "},
        {"Enter", "\r"},
        {"Esc", "\x1b"},
        {"Ctrl+C", "\x03"},
        {"CONTROL+c", "\x03"},
        {"Up", std::string("\0H", 2)},
        {"Alt+F1", std::string("\0h", 2)},
        {"Alt+F9", std::string("\0p", 2)},
        {"Alt+G", std::string("\0\x22", 2)},
        {"Shift+Tab", std::string("\0\x0f", 2)},
        {"Meta+G", "(none)"},
        {"Ctrl+", "(none)"},
        {"+G", "(none)"},
        {"Nothing", "(none)"},
    };
    // The chord labels a failure, since typed strings can hold control characters.
    for (const auto& c : cases) EXPECT_EQ(Typed(c.chord), c.typed) << c.chord;
}

}  // namespace
}  // namespace tvq
