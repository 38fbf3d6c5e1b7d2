// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The keyboard's text binding and repeat over plain key events, as a host hands them over:
// a key-down, then the layout's text for it, host repeats, key-ups, text on its own.
#include "device/machine/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvq {
namespace {

std::string Ext(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

int Letter(char c) {
    return usage::kA + (c - 'a');
}
constexpr int kTwo = usage::k1 + 1;

class PcKeyboardTest : public ::testing::Test {
protected:
    // A key-down on a US layout; a host repeat when `repeat`.
    void Down(int key, unsigned modifiers = 0, bool repeat = false) {
        if (repeat) {
            keyboard_.HostRepeat();
            return;
        }
        PcKeyEvent event;
        event.usage = key;
        if (key >= usage::kA && key <= usage::kZ)
            event.symbol = U'a' + static_cast<char32_t>(key - usage::kA);
        if (key >= usage::k1 && key <= usage::k9)
            event.symbol = U'1' + static_cast<char32_t>(key - usage::k1);
        event.breakKey = key == usage::kPause;
        event.modifiers = modifiers;
        keyboard_.KeyDown(event, now_ms_);
    }
    void Up(int key) { keyboard_.KeyUp(key); }
    void Text(const char* utf8) { keyboard_.TextInput(utf8); }
    void Advance(std::uint64_t ms) {
        for (std::uint64_t i = 0; i < ms; ++i) keyboard_.Tick(++now_ms_);
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> out;
        for (std::string k = keyboard_.Pop(); !k.empty(); k = keyboard_.Pop()) out.push_back(k);
        return out;
    }

    PcKeyboard keyboard_;
    std::uint64_t now_ms_ = 1000;
};

TEST_F(PcKeyboardTest, OrdinaryKeysTypeTheLayoutsCharacterInCodePage437) {
    Down(kTwo);  // French layout: the 2 key types é
    Text("\xC3\xA9");
    Up(kTwo);
    Down(Letter('e'));
    Text("\xE2\x82\xAC");  // AltGr+E: € is not in the code page, so no key
    Up(Letter('e'));
    Down(Letter('a'));
    Text("a");
    Up(Letter('a'));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"\x82", "a"}));
}

TEST_F(PcKeyboardTest, TextOfDirectKeysIsDroppedAndTextWithoutAKeyIsTyped) {
    Down(Letter('x'), keymod::kLeftAlt);  // X11 also sends the text "x" for Alt+X
    Text("x");
    Down(usage::kKeypad8, keymod::kNumLock);  // the keypad digit comes from the key-down
    Text("8");
    Up(usage::kKeypad8);
    Text("\xC3\xB6k");  // an input method's commit: no key-down of its own
    Advance(2000);      // typed once, no repeat
    EXPECT_EQ(Keys(), (std::vector<std::string>{Ext(45), "8", "\x94", "k"}));
}

TEST_F(PcKeyboardTest, HostRepeatsAreIgnoredAndOurOwnScheduleRepeats) {
    Down(usage::kUp);
    Advance(100);
    for (int i = 0; i < 20; ++i) {  // a fast desktop repeat: 20 key-downs marked as repeats
        Down(usage::kUp, 0, true);
        Advance(10);
    }
    EXPECT_EQ(Keys(), (std::vector<std::string>{Ext(72)}));  // 300 ms: only the press
    Advance(200);
    EXPECT_EQ(Keys().size(), 1u);  // the first repeat at 500 ms
    Up(usage::kUp);
    Advance(1000);
    EXPECT_TRUE(Keys().empty());

    // The text events of host repeats are ignored too.
    Down(Letter('b'));
    Text("b");
    Down(Letter('b'), 0, true);
    Text("b");
    Down(Letter('b'), 0, true);
    Text("b");
    Up(Letter('b'));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"b"}));
}

TEST_F(PcKeyboardTest, AHeldOrdinaryKeyRepeatsItsText) {
    Down(Letter('g'));
    Text("g");
    Advance(500 + 92);
    // The repeat due at 592 ms found the one of 500 ms unread and was not queued.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"g", "g"}));
    Advance(92);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"g"}));
    Up(Letter('g'));
    Advance(1000);
    EXPECT_TRUE(Keys().empty());
}

TEST_F(PcKeyboardTest, CtrlBreakGivesNoKey) {
    Down(usage::kPause, keymod::kCtrl);
    Advance(2000);  // held: nothing repeats either
    Up(usage::kPause);
    EXPECT_TRUE(keyboard_.Empty());
}

TEST_F(PcKeyboardTest, FocusLossStopsTheRepeat) {
    Down(usage::kDown);
    Advance(100);
    keyboard_.FocusLost();  // the key-up will go to another window
    Advance(2000);
    EXPECT_EQ(Keys(), (std::vector<std::string>{Ext(80)}));
}

}  // namespace
}  // namespace tvq
