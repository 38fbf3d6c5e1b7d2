// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Presses of the pointer: hit regions, the level under the pointer, held buttons.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "device/testing/recording_screen.h"
#include "logic/logic_support.h"

namespace tvq {
namespace {

using testing::FakeMouseDriver;

// Runs whole main-loop passes against a recording screen and a fake mouse driver, and checks what
// a press does to the levels, the selection, the beeps and the driver calls. The fixture starts
// the program and puts known levels in place; a test then calls Press and MainLoopPass and reads
// the mixer state and the two call logs. Press only sets what later polls report, so it comes
// before the pass and stays in force until the next Press. Two tables cover single presses and
// level rows; the other tests cover polling, held buttons, waiting keys and an absent mouse.
class PointerTest : public ::testing::Test {
protected:
    // Start-up logs calls of its own, and SetLevels clears both logs after it. In the reverse
    // order those calls would stand in front of the 3, 2, 1 that the tests expect.
    PointerTest() {
        program.StartUpBeforeMainLoop();
        screen.SetClock(7200.0);
        SetLevels(20, 30, 40, "R");
    }

    // Levels and selection put in place directly, then the logs forgotten.
    void SetLevels(int blue, int green, int red, const std::string& selected) {
        // StoreLevel writes to the selected channel, so each is selected first. The loop ends on
        // red, which is why the wanted selection is made only afterwards.
        for (auto [code, level] : {std::pair{"B", blue}, {"G", green}, {"R", red}}) {
            program.Mixer().SelectChannel(code);
            program.Mixer().StoreLevel(level);
        }
        program.Mixer().SelectChannel(selected);
        screen.ClearCalls();
        driver.calls.clear();
    }

    // The mixer holds each level scaled to its byte of the palette colour: blue times 65536, green
    // times 256, red as it is. Blue 20 is stored as 1310720, and the division brings 20 back.
    int Blue() const { return program.Mixer().State().blueValue / 65536; }
    int Green() const { return program.Mixer().State().greenValue / 256; }
    int Red() const { return program.Mixer().State().redValue; }
    std::string Selected() const { return program.Mixer().State().selectedChannel; }

    RecordingScreen screen;
    FakeMouseDriver driver{-1, 2};
    // Must stay below the two devices it is constructed from, because members are built in
    // declaration order.
    Program program{screen, driver};
};

struct PressCase {
    const char* name;
    std::int16_t x;
    std::int16_t y;
    std::int16_t buttons;
    // Expected outcome, from blue 20, green 30, red 40 with red selected.
    bool ends;
    const char* selected;  // nullptr: no selection
    int blue, green, red;
    bool beep;
};

constexpr bool kEnds = true;
constexpr bool kBeep = true;

class PressTest : public PointerTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, RunsTheCommandOfTheRegion) {
    const PressCase& c = GetParam();
    driver.Press(c.buttons, c.x, c.y);
    // Leaving is reported by an exception, so the other fields of such a row are not read.
    // Function 3 is the status poll; the exit command must not hide the pointer with function 2
    // before it ends the program.
    if (c.ends) {
        EXPECT_THROW(program.MainLoopPass(), ProgramEnded);
        EXPECT_EQ(driver.Functions(), std::vector<int>{3}) << "the pointer is not hidden first";
        return;
    }
    program.MainLoopPass();

    const std::vector<std::string> calls = screen.CallsWithout({"PollKey", "SecondsSinceMidnight"});
    // A press on a strip does its work between hide (2) and show (1), after the poll (3). A reset
    // or a miss leaves the pointer visible, so just the 3 is logged.
    std::vector<int> expectedFunctions{3};
    if (c.selected != nullptr) expectedFunctions = {3, 2, 1};
    EXPECT_EQ(driver.Functions(), expectedFunctions);
    EXPECT_EQ(Selected(), c.selected != nullptr ? c.selected : "R");
    EXPECT_EQ(Blue(), c.blue);
    EXPECT_EQ(Green(), c.green);
    EXPECT_EQ(Red(), c.red);
    EXPECT_EQ(screen.BeepCount(), c.beep ? 1 : 0);
    const bool unchanged = c.selected == nullptr && c.blue == 20 && c.green == 30 && c.red == 40;
    if (unchanged) {
        EXPECT_TRUE(calls.empty()) << "a press outside every region does nothing";
    }
}

// A strip is divided by y: down to 40 a press only selects, 41 to 61 lowers, 62 to 380 sets a
// level, 381 to 396 raises, and from 397 it only selects again. The hit ranges differ from the
// drawn edges: x = 82 still shows blue's bar, yet a press there sets green, at y = 200 to (383 -
// 200) / 5 = 36. The divider at 440 belongs to reset, and exit begins at 441.
INSTANTIATE_TEST_SUITE_P(
    Regions, PressTest,
    ::testing::Values(
        // The buttons and their shared divider.
        PressCase{"ResetAtDivider", 440, 420, 1, false, nullptr, 0, 0, 0, false},
        PressCase{"ResetTopLeft", 280, 404, 1, false, nullptr, 0, 0, 0, false},
        PressCase{"ResetBottom", 300, 436, 1, false, nullptr, 0, 0, 0, false},
        PressCase{"ExitRightOfDivider", 441, 420, 1, kEnds, nullptr, 0, 0, 0, false},
        PressCase{"ExitTopRight", 600, 404, 1, kEnds, nullptr, 0, 0, 0, false},
        PressCase{"ExitBottom", 500, 436, 1, kEnds, nullptr, 0, 0, 0, false},
        PressCase{"RightOfExit", 601, 420, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"LeftOfReset", 279, 420, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"BottomLine", 300, 437, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"AboveButtons", 300, 403, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"ExitBottomLine", 500, 437, 1, false, nullptr, 20, 30, 40, false},
        // Blue strip, 18..36.
        PressCase{"LeftOfBlueStrip", 17, 200, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"BlueAboveStrip", 18, 10, 1, false, "B", 20, 30, 40, false},
        PressCase{"BlueTopOfStrip", 27, 40, 1, false, "B", 20, 30, 40, false},
        PressCase{"BlueLowerRowTop", 36, 41, 1, false, "B", 19, 30, 40, false},
        PressCase{"BlueLowerRowBottom", 18, 61, 1, false, "B", 19, 30, 40, false},
        PressCase{"BlueLevelRowsTop", 27, 62, 1, false, "B", 63, 30, 40, kBeep},
        PressCase{"BlueLevelRowsBottom", 27, 380, 1, false, "B", 0, 30, 40, false},
        PressCase{"BlueRaiseRowTop", 27, 381, 1, false, "B", 21, 30, 40, false},
        PressCase{"BlueRaiseRowBottom", 27, 396, 1, false, "B", 21, 30, 40, false},
        PressCase{"BlueBelowStrip", 27, 397, 1, false, "B", 20, 30, 40, false},
        PressCase{"BlueBar", 37, 200, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"BlueBarLastColumnButOne", 81, 200, 1, false, nullptr, 20, 30, 40, false},
        // Green strip, 82..100: a level press on a strip that was not selected.
        PressCase{"GreenLevelOnBarEdge", 82, 200, 1, false, "G", 20, 36, 40, false},
        PressCase{"GreenRaiseRow", 100, 396, 1, false, "G", 20, 31, 40, false},
        PressCase{"GreenBelowStrip", 100, 397, 1, false, "G", 20, 30, 40, false},
        PressCase{"GreenBar", 101, 200, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"GreenBarEnd", 145, 200, 1, false, nullptr, 20, 30, 40, false},
        // Red strip, 146..164.
        PressCase{"RedLowerRow", 146, 61, 1, false, "R", 20, 30, 39, false},
        PressCase{"RedLevelRowsTop", 146, 62, 1, false, "R", 20, 30, 63, kBeep},
        PressCase{"RedLevelRowsBottom", 164, 380, 1, false, "R", 20, 30, 0, false},
        PressCase{"RedRaiseRow", 164, 381, 1, false, "R", 20, 30, 41, false},
        PressCase{"RedBelowStrip", 164, 397, 1, false, "R", 20, 30, 40, false},
        PressCase{"RedBar", 165, 200, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"FarCorner", 630, 470, 1, false, nullptr, 20, 30, 40, false},
        PressCase{"Swatch", 400, 200, 1, false, nullptr, 20, 30, 40, false},
        // Any button, alone or together, presses; none does nothing.
        PressCase{"RightButtonLowers", 36, 41, 2, false, "B", 19, 30, 40, false},
        PressCase{"MiddleButtonResets", 440, 420, 4, false, nullptr, 0, 0, 0, false},
        PressCase{"MiddleButtonExits", 441, 420, 4, kEnds, nullptr, 0, 0, 0, false},
        PressCase{"AllButtonsSetLevel", 82, 200, 7, false, "G", 20, 36, 40, false},
        PressCase{"NoButton", 440, 420, 0, false, nullptr, 20, 30, 40, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A press on one level row. pointerLevel is what the program works out for the row, from -1 at the
// bottom to 63 at the top; levelAfter is one more, held at 63 with a beep when it would be 64.
struct LevelCase {
    std::int16_t y;
    int pointerLevel;
    int levelAfter;
    bool beep;
};

class LevelRowsTest : public PointerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelRowsTest, SetsOneAboveTheLevelUnderThePointer) {
    const LevelCase& c = GetParam();
    for (std::int16_t x : {std::int16_t{27}, std::int16_t{91}, std::int16_t{155}}) {
        // Puts back the levels that the press on the previous strip changed, so each strip starts
        // alike.
        SetLevels(20, 30, 40, "R");
        const int beepsBefore = screen.BeepCount();
        driver.Press(1, x, c.y);
        program.MainLoopPass();
        EXPECT_EQ(program.Pointer().pointerLevel, c.pointerLevel) << "x=" << x;
        const int level = x == 27 ? Blue() : x == 91 ? Green() : Red();
        EXPECT_EQ(level, c.levelAfter) << "x=" << x;
        EXPECT_EQ(screen.BeepCount() - beepsBefore, c.beep ? 1 : 0) << "x=" << x;
        // The scaled levels occupy separate bytes, so their sum is the packed colour of the mix.
        // At y = 221 on the green strip it is 40 + 32 * 256 + 20 * 65536 = 1318952.
        EXPECT_EQ(screen.Screen().PaletteEntry(ATTR_MIX), program.Mixer().State().redValue +
                                                              program.Mixer().State().greenValue +
                                                              program.Mixer().State().blueValue);
    }
}

// The rows sit at the ends of 5-row bands: 64 and 68 both give 62 + 1 = 63, while 69 drops to 61 +
// 1 = 62. Rows 379 and 380 need the -1 so that a level press can reach 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, LevelRowsTest,
    ::testing::Values(LevelCase{62, 63, 63, true}, LevelCase{63, 63, 63, true},
                      LevelCase{64, 62, 63, false}, LevelCase{68, 62, 63, false},
                      LevelCase{69, 61, 62, false}, LevelCase{221, 31, 32, false},
                      LevelCase{374, 0, 1, false}, LevelCase{376, 0, 1, false},
                      LevelCase{379, -1, 0, false}, LevelCase{380, -1, 0, false}),
    [](const auto& info) { return "y" + std::to_string(info.param.y); });

// Every level row against the rule: 63 on rows 62..68 (a beep on 62 and 63 only), level k on
// rows 379 - 5k .. 383 - 5k, and 0 on rows 379 and 380.
TEST_F(PointerTest, EveryLevelRowGivesTheLevelOfItsBand) {
    for (int y = 62; y <= 380; ++y) {
        const int beepsBefore = screen.BeepCount();
        driver.Press(1, 27, static_cast<std::int16_t>(y));
        program.MainLoopPass();
        // The division rounds down: y = 374 gives 9 / 5 = 1. Rows 62 and 63 would give 64 and need
        // the cap of the first case, which is also where the beep comes from; rows 64 to 68 come
        // to 63 either way.
        const int expected = y <= 68 ? 63 : y >= 379 ? 0 : (383 - y) / 5;
        ASSERT_EQ(Blue(), expected) << "y=" << y;
        ASSERT_EQ(screen.BeepCount() - beepsBefore, y <= 63 ? 1 : 0) << "y=" << y;
    }
}

TEST_F(PointerTest, PollHandsThePreviousStatusBackIn) {
    // Neither poll leads to a command, the first being on the swatch and the second without a
    // button, so each pass logs just its status call.
    driver.Press(1, 400, 200);
    program.MainLoopPass();
    driver.Press(0, 10, 20);
    program.MainLoopPass();
    ASSERT_EQ(driver.calls.size(), 2u);
    EXPECT_EQ(driver.calls[0].in.bx, 0);  // the status variables start at 0
    EXPECT_EQ(driver.calls[0].in.cx, 0);
    EXPECT_EQ(driver.calls[1].in.ax, 3);
    EXPECT_EQ(driver.calls[1].in.bx, 1);
    EXPECT_EQ(driver.calls[1].in.cx, 400);
    EXPECT_EQ(driver.calls[1].in.dx, 200);
    EXPECT_EQ(program.Pointer().cx, 10);
    EXPECT_EQ(program.Pointer().dx, 20);
}

TEST_F(PointerTest, HeldOnTheRaiseRowStepsEachPassThenBeepsEachPass) {
    // Two steps fit between 61 and 63; the last two passes find blue at the top and beep once
    // each.
    SetLevels(61, 30, 40, "R");
    driver.Press(1, 27, 390);
    std::vector<int> levels;
    for (int pass = 0; pass < 4; ++pass) {
        program.MainLoopPass();
        levels.push_back(Blue());
    }
    EXPECT_EQ(levels, (std::vector<int>{62, 63, 63, 63}));
    EXPECT_EQ(screen.BeepCount(), 2);
}

TEST_F(PointerTest, HeldOnTheLowerRowStepsDownToZeroThenBeeps) {
    // Blue is selected at first, so the press must move the selection to red as well as lower it:
    // 2 becomes 1, then 0, and the last two passes beep.
    SetLevels(20, 30, 2, "B");
    driver.Press(1, 155, 50);
    std::vector<int> levels;
    for (int pass = 0; pass < 4; ++pass) {
        program.MainLoopPass();
        levels.push_back(Red());
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(screen.BeepCount(), 2);
}

TEST_F(PointerTest, HeldOnResetResetsEveryPass) {
    driver.Press(1, 350, 420);
    for (int pass = 0; pass < 3; ++pass) program.MainLoopPass();
    int resets = 0;
    // A reset writes 0 to palette entry 11, the red bar, once, so these lines count the resets.
    // Start-up writes the same entry, but the fixture has cleared that from the log.
    for (const std::string& line : screen.Calls()) resets += line == "SetPaletteEntry(11,0)";
    EXPECT_EQ(resets, 3);
}

TEST_F(PointerTest, HeldOutsideTheRowsSelectsAgainEveryPass) {
    driver.Press(1, 90, 20);
    for (int pass = 0; pass < 3; ++pass) program.MainLoopPass();
    EXPECT_EQ(driver.Functions(), (std::vector<int>{3, 2, 1, 3, 2, 1, 3, 2, 1}));
    EXPECT_EQ(Selected(), "G");
}

TEST_F(PointerTest, APassThatFindsAKeyNeverPollsThePointer) {
    driver.Press(1, 440, 420);
    // One key is taken per pass, so two queued keys keep two passes away from the driver although
    // the button is down on reset throughout.
    screen.QueueKeys({"x", "Left"});
    program.MainLoopPass();
    program.MainLoopPass();
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(Red(), 40);
    program.MainLoopPass();  // no key now: the held button acts
    EXPECT_EQ(driver.Functions(), std::vector<int>{3});
    EXPECT_EQ(Red(), 0);
}

TEST(PointerWithoutMouseTest, PressesHaveNoEffect) {
    RecordingScreen screen;
    FakeMouseDriver driver(0, 0);
    Program program(screen, driver);
    program.StartUpBeforeMainLoop();
    // Start-up leaves red selected, so the 40 goes to red. The first press below lies on reset and
    // would turn it to 0; the second lies on exit and would throw ProgramEnded out of the pass.
    program.Mixer().StoreLevel(40);
    driver.Press(1, 440, 420);
    for (int pass = 0; pass < 5; ++pass) program.MainLoopPass();
    driver.Press(1, 441, 420);
    for (int pass = 0; pass < 5; ++pass) program.MainLoopPass();
    EXPECT_EQ(driver.Functions(), std::vector<int>{0});
    EXPECT_EQ(program.Mixer().State().redValue, 40);
}

}  // namespace
}  // namespace tvq
