// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// What the machine adds for the desktop: the mixed colour in the window's title (updated with
// the presents, so at most once a display frame) and on the clipboard with Ctrl+C, which still
// reaches the program as byte 3.
#include "device/machine/desktop_mix.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/machine/machine_screen.h"
#include "device/testing/simulated_host.h"

namespace tvq {
namespace {

class DesktopMixTest : public ::testing::Test {
protected:
    DesktopMixTest() {
        auto owned = std::make_unique<SimulatedHost>();
        host = owned.get();
        screen = std::make_unique<MachineScreen>(std::move(owned));
    }

    // Moves the clock past one display frame and services the machine.
    void NextFrame() {
        host->now_ms += 17;
        screen->Service();
    }

    // Delivers a key-down and returns the key string the program then polls.
    std::string Press(const PcKeyEvent& key) {
        host->QueueBatch({[key](HostInput& input) { input.KeyDown(key); }});
        host->now_ms += 3;  // past the pump interval
        return screen->PollKey();
    }

    SimulatedHost* host = nullptr;
    std::unique_ptr<MachineScreen> screen;
};

PcKeyEvent Key(int usage, char32_t symbol, unsigned modifiers) {
    PcKeyEvent key;
    key.usage = usage;
    key.symbol = symbol;
    key.modifiers = modifiers;
    return key;
}

constexpr int kUsageC = usage::kA + 2;

TEST(MixColorHexTest, ConvertsEachLevelAsThePresenterDoes) {
    struct Case {
        int red, green, blue;
        const char* hex;
    };
    for (const Case& c :
         {Case{0, 0, 0, "#000000"}, Case{63, 63, 63, "#FFFFFF"}, Case{0, 63, 0, "#00FF00"},
          Case{1, 32, 62, "#0482FB"}, Case{21, 42, 10, "#55AA28"}}) {
        const PaletteColor mix = MakePaletteColor(c.red, c.green, c.blue);
        EXPECT_EQ(MixColorHex(mix), c.hex) << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(MixWindowTitle(mix), std::string("telvardiquosmena \u2014 ") + c.hex);
    }
}

TEST_F(DesktopMixTest, TitleIsTheNameUntilTheMixIsProgrammedThenFollowsIt) {
    screen->SetGraphicsMode();
    ASSERT_FALSE(host->titles.empty());
    EXPECT_EQ(host->titles.back(), "telvardiquosmena");

    // Other attributes, however often programmed, leave the title alone.
    screen->SetPaletteEntry(ATTR_GREEN_BAR, MakePaletteColor(0, 40, 0));
    NextFrame();
    EXPECT_EQ(host->titles, std::vector<std::string>{"telvardiquosmena"});

    screen->SetPaletteEntry(ATTR_MIX, 0);
    NextFrame();
    EXPECT_EQ(host->titles.back(), "telvardiquosmena \u2014 #000000");

    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(0, 63, 0));
    NextFrame();
    EXPECT_EQ(host->titles.back(), "telvardiquosmena \u2014 #00FF00");
}

TEST_F(DesktopMixTest, TitleChangesAtMostOnceADisplayFrame) {
    screen->SetGraphicsMode();
    NextFrame();
    const std::size_t before = host->titles.size();
    // A burst of mixes within one frame: one title, the last mix.
    for (int level = 1; level <= 20; ++level) {
        screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(level, 0, 0));
    }
    NextFrame();
    ASSERT_EQ(host->titles.size(), before + 1);
    EXPECT_EQ(host->titles.back(), MixWindowTitle(MakePaletteColor(20, 0, 0)));
    // The same mix programmed again sets no title.
    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(20, 0, 0));
    NextFrame();
    EXPECT_EQ(host->titles.size(), before + 1);
}

TEST_F(DesktopMixTest, CtrlCCopiesTheMixAndStillReachesTheProgramAsByte3) {
    screen->SetGraphicsMode();
    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 0, 10));
    EXPECT_EQ(Press(Key(kUsageC, U'c', keymod::kCtrl)), "\x03");
    EXPECT_EQ(host->clipboard, std::vector<std::string>{"#FF0028"});
}

TEST_F(DesktopMixTest, OnlyCtrlWithTheLayoutsCCopies) {
    struct Case {
        const char* name;
        PcKeyEvent key;
        bool copies;
    };
    const Case cases[] = {
        {"Ctrl+C", Key(kUsageC, U'c', keymod::kCtrl), true},
        {"Ctrl+Shift+C", Key(kUsageC, U'c', keymod::kCtrl | keymod::kShift), true},
        // A layout whose C is on another key: the layout decides, not the position.
        {"Ctrl and the layout's c elsewhere", Key(usage::kA + 9, U'c', keymod::kCtrl), true},
        {"Ctrl on the C position with another letter", Key(kUsageC, U'j', keymod::kCtrl), false},
        {"C alone", Key(kUsageC, U'c', 0), false},
        {"Ctrl+Alt+C", Key(kUsageC, U'c', keymod::kCtrl | keymod::kLeftAlt), false},
        {"Alt+C", Key(kUsageC, U'c', keymod::kLeftAlt), false},
        {"Ctrl+V", Key(usage::kA + 21, U'v', keymod::kCtrl), false},
    };
    screen->SetGraphicsMode();
    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 0, 10));
    for (const Case& c : cases) {
        host->clipboard.clear();
        Press(c.key);
        EXPECT_EQ(!host->clipboard.empty(), c.copies) << c.name;
    }
}

TEST_F(DesktopMixTest, CtrlCBeforeTheMixIsProgrammedCopiesNothing) {
    screen->SetGraphicsMode();
    EXPECT_EQ(Press(Key(kUsageC, U'c', keymod::kCtrl)), "\x03");
    EXPECT_TRUE(host->clipboard.empty());
}

}  // namespace
}  // namespace tvq
