// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The page's keys into the machine's keyboard: physical keys by KeyboardEvent.code, the
// layout's characters by KeyboardEvent.key, and the key strings the program then sees.
#include "device/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "device/machine/pc_keyboard.h"

namespace tvq {
namespace {

TEST(WebCodeToUsage, NamesEveryKindOfKey) {
    const struct {
        const char* code;
        int usage;
    } cases[] = {
        {"KeyA", usage::kA},
        {"KeyZ", usage::kZ},
        {"Digit1", usage::k1},
        {"Digit0", usage::k0},
        {"F1", usage::kF1},
        {"F10", usage::kF10},
        {"F12", usage::kF12},
        {"ArrowUp", usage::kUp},
        {"ArrowDown", usage::kDown},
        {"Numpad8", usage::kKeypad8},
        {"NumpadEnter", usage::kKeypadEnter},
        {"IntlBackslash", usage::kNonUsBackslash},
        {"Pause", usage::kPause},
        {"AltRight", 230},
        {"Key", 0},
        {"F0", 0},
        {"F", 0},
        {"Fn", 0},
        {"", 0},
        {"Digit", 0},
        {"KeyAB", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(WebCodeToUsage(c.code), c.usage) << c.code;
}

// The key string the program reads after one keydown (and its keyup).
std::string Typed(const WebKeyEvent& event) {
    PcKeyboard keyboard;
    const PcKeyEvent key = ToPcKeyEvent(event);
    keyboard.KeyDown(key, 0);
    keyboard.KeyUp(key.usage);
    return keyboard.Pop();
}

WebKeyEvent Key(const char* code, const char* key) {
    WebKeyEvent event;
    event.code = code;
    event.key = key;
    return event;
}

TEST(WebKeys, GiveTheProgramsKeyStrings) {
    WebKeyEvent altF1 = Key("F1", "F1");
    altF1.leftAlt = true;
    WebKeyEvent altRightF9 = Key("F9", "F9");
    altRightF9.rightAlt = true;
    WebKeyEvent shiftG = Key("KeyG", "G");
    shiftG.shift = true;
    WebKeyEvent ctrlShiftG = Key("KeyG", "G");
    ctrlShiftG.ctrl = ctrlShiftG.shift = true;
    WebKeyEvent altFrenchQ = Key("KeyQ", "a");  // the A key of a French layout
    altFrenchQ.leftAlt = true;
    WebKeyEvent altGrQ = Key("KeyQ", "@");  // AltGr+Q of a German layout
    altGrQ.rightAlt = true;
    WebKeyEvent keypad8 = Key("Numpad8", "8");
    keypad8.numLock = true;
    const struct {
        WebKeyEvent event;
        std::string expected;
    } cases[] = {
        {Key("ArrowUp", "ArrowUp"), std::string("\0H", 2)},
        {Key("ArrowDown", "ArrowDown"), std::string("\0P", 2)},
        {altF1, std::string("\0h", 2)},
        {altRightF9, std::string("\0p", 2)},
        {Key("KeyG", "g"), "g"},
        {shiftG, "G"},
        {ctrlShiftG, "\x07"},
        {Key("KeyW", "z"), "z"},                 // French: the layout's letter, not the key's place
        {Key("KeyY", "z"), "z"},                 // German
        {altFrenchQ, std::string("\0\x1e", 2)},  // Alt+A
        {altGrQ, "@"},
        {Key("Semicolon", "\xc3\xb6"), "\x94"},  // German o-umlaut, code page 437
        {Key("Space", " "), " "},
        {Key("Enter", "Enter"), "\r"},
        {Key("Escape", "Escape"), "\x1b"},
        {Key("Numpad8", "ArrowUp"), std::string("\0H", 2)},
        {keypad8, "8"},
        {Key("BracketLeft", "Dead"), ""},  // a dead key types nothing yet
        {Key("ShiftLeft", "Shift"), ""},
        {Key("Pause", "Pause"), ""},
        {Key("", "\xc3\xa9"), "\x82"},  // a key without a code, typing e-acute
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Typed(c.event), c.expected) << c.event.code << " " << c.event.key;
    }
}

}  // namespace
}  // namespace tvq
