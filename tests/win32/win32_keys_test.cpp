// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The Windows host's key table: the scan code and extended bit of a key message, as the
// machine's keys.
#include "device/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/machine/pc_keys.h"

namespace tvq {
namespace {

struct ScanCase {
    int scanCode;
    bool extended;
    int usage;
    const char* name;
};

class ScanCodeTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCodeTest, MapsToTheKeysUsage) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(ScanCodeToUsage(c.scanCode, c.extended), c.usage) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScanCodeTest,
    ::testing::Values(
        // One scan code, two keys: Windows tells them apart by the extended bit alone.
        ScanCase{0x45, false, usage::kPause, "Pause"},
        ScanCase{0x45, true, usage::kNumLock, "Num Lock"},
        ScanCase{0x46, true, usage::kPause, "Ctrl+Pause (Break)"},
        ScanCase{0x46, false, usage::kScrollLock, "Scroll Lock"},
        // The keypad's cursor keys and the cursor block differ only in the extended bit.
        ScanCase{0x48, true, usage::kUp, "Up"}, ScanCase{0x48, false, usage::kKeypad8, "KP 8"},
        ScanCase{0x50, true, usage::kDown, "Down"}, ScanCase{0x50, false, usage::kKeypad2, "KP 2"},
        ScanCase{0x4B, true, usage::kLeft, "Left"}, ScanCase{0x4D, true, usage::kRight, "Right"},
        ScanCase{0x47, true, usage::kHome, "Home"}, ScanCase{0x4F, true, usage::kEnd, "End"},
        ScanCase{0x49, true, usage::kPageUp, "Page Up"},
        ScanCase{0x51, true, usage::kPageDown, "Page Down"},
        ScanCase{0x52, true, usage::kInsert, "Insert"},
        ScanCase{0x52, false, usage::kKeypad0, "KP 0"},
        ScanCase{0x53, true, usage::kDelete, "Delete"},
        ScanCase{0x53, false, usage::kKeypadPeriod, "KP ."},
        ScanCase{0x1C, false, usage::kReturn, "Enter"},
        ScanCase{0x1C, true, usage::kKeypadEnter, "KP Enter"},
        ScanCase{0x35, false, usage::kSlash, "/"},
        ScanCase{0x35, true, usage::kKeypadDivide, "KP /"},
        ScanCase{0x37, false, usage::kKeypadMultiply, "KP *"},
        ScanCase{0x37, true, usage::kPrintScreen, "Print Screen"},
        ScanCase{0x54, false, usage::kPrintScreen, "Alt+Print Screen (SysRq)"},
        ScanCase{0x1D, false, 224, "left Ctrl"}, ScanCase{0x1D, true, 228, "right Ctrl"},
        ScanCase{0x38, false, 226, "left Alt"}, ScanCase{0x38, true, 230, "right Alt"},
        ScanCase{0x2A, false, 225, "left Shift"}, ScanCase{0x36, false, 229, "right Shift"},
        // The fake shifts some keyboards send around the cursor keys are no keys.
        ScanCase{0x2A, true, 0, "fake left Shift"}, ScanCase{0x36, true, 0, "fake right Shift"},
        // The letter rows by position: Q W E ... on a US keyboard.
        ScanCase{0x10, false, usage::kA + ('q' - 'a'), "Q"}, ScanCase{0x1E, false, usage::kA, "A"},
        ScanCase{0x22, false, usage::kA + ('g' - 'a'), "G"},
        ScanCase{0x13, false, usage::kA + ('r' - 'a'), "R"},
        ScanCase{0x30, false, usage::kA + ('b' - 'a'), "B"}, ScanCase{0x2C, false, usage::kZ, "Z"},
        ScanCase{0x12, false, usage::kA + ('e' - 'a'), "E"},
        ScanCase{0x32, false, usage::kA + ('m' - 'a'), "M"}, ScanCase{0x02, false, usage::k1, "1"},
        ScanCase{0x0A, false, usage::k9, "9"}, ScanCase{0x0B, false, usage::k0, "0"},
        ScanCase{0x01, false, usage::kEscape, "Esc"},
        ScanCase{0x0E, false, usage::kBackspace, "Backspace"},
        ScanCase{0x0F, false, usage::kTab, "Tab"}, ScanCase{0x39, false, usage::kSpace, "Space"},
        ScanCase{0x29, false, usage::kGrave, "`"}, ScanCase{0x2B, false, usage::kBackslash, "\\"},
        ScanCase{0x56, false, usage::kNonUsBackslash, "ISO key beside left Shift"},
        ScanCase{0x3B, false, usage::kF1, "F1"}, ScanCase{0x43, false, usage::kF1 + 8, "F9"},
        ScanCase{0x44, false, usage::kF10, "F10"}, ScanCase{0x57, false, usage::kF11, "F11"},
        ScanCase{0x58, false, usage::kF12, "F12"},
        ScanCase{0x3A, false, usage::kCapsLock, "Caps Lock"},
        ScanCase{0x00, false, 0, "no scan code"}, ScanCase{0x7F, true, 0, "unknown"},
        ScanCase{0x100, false, 0, "out of range"}, ScanCase{-1, false, 0, "negative"}));

// Every key the machine's tables know is reachable from some scan code, and no two plain
// scan codes claim the same key.
TEST(ScanCodeTable, ReachesEveryPcKeyOnce) {
    std::map<int, int> plainCodes;  // usage -> scan codes seen
    for (int code = 0; code < 0x80; ++code) {
        const int u = ScanCodeToUsage(code, false);
        if (u != 0) ++plainCodes[u];
    }
    for (const auto& [u, count] : plainCodes) {
        if (u == usage::kPrintScreen) continue;  // Alt+Print Screen has a code of its own
        EXPECT_EQ(count, 1) << "usage " << u;
    }
    int reached = 0;
    for (int u = usage::kA; u <= usage::kNonUsBackslash; ++u) {
        if (u == usage::kNonUsHash) continue;  // the same key as backslash to a PC
        bool found = false;
        for (int code = 0; code < 0x80 && !found; ++code) {
            found = ScanCodeToUsage(code, false) == u || ScanCodeToUsage(code, true) == u;
        }
        EXPECT_TRUE(found) << "no scan code gives usage " << u;
        reached += found ? 1 : 0;
    }
    EXPECT_GT(reached, 90);
}

// The keys the program reads, through the machine's own key table.
TEST(ScanCodeKeys, GiveTheProgramsKeyStrings) {
    const auto keyOf = [](int scanCode, bool extended, unsigned modifiers) {
        PcKeyEvent key;
        key.usage = ScanCodeToUsage(scanCode, extended);
        key.modifiers = modifiers;
        return MapPcKeyDown(key).key;
    };
    using std::string;
    EXPECT_EQ(keyOf(0x48, true, 0), (string{'\0', 72})) << "Up";
    EXPECT_EQ(keyOf(0x50, true, 0), (string{'\0', 80})) << "Down";
    EXPECT_EQ(keyOf(0x3B, false, keymod::kLeftAlt), (string{'\0', 104})) << "Alt+F1";
    EXPECT_EQ(keyOf(0x43, false, keymod::kLeftAlt), (string{'\0', 112})) << "Alt+F9";
    // With Num Lock off, the keypad's 8 is Up as well; with it on, a digit.
    EXPECT_EQ(keyOf(0x48, false, 0), (string{'\0', 72})) << "KP 8";
    EXPECT_EQ(keyOf(0x48, false, keymod::kNumLock), "8") << "KP 8 with Num Lock";
    EXPECT_EQ(keyOf(0x45, false, 0), "") << "Pause gives no key";
    EXPECT_EQ(keyOf(0x45, true, 0), "") << "Num Lock gives no key";
}

}  // namespace
}  // namespace tvq
