// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The mouse services, traced through a recording fake driver interleaved with the screen log.

#include "pointer/mouse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "device/testing/recording_screen.h"
#include "logic/logic_support.h"

namespace tvq {
namespace {

using ::testing::ElementsAre;
using testing::FakeMouseDriver;

// Index of the first log line equal to `line`, or -1.
int IndexOf(const std::vector<std::string>& log, const std::string& line, std::size_t from = 0) {
    // A start index at or past the end skips the loop and gives -1, so an empty log needs no
    // special case.
    for (std::size_t i = from; i < log.size(); ++i) {
        if (log[i] == line) return static_cast<int>(i);
    }
    return -1;
}

// A reset answer of 0 leaves mousePresent at 0, and from then on neither selections nor idle
// passes may reach the driver.
TEST(MouseStartUpTest, WithoutADriverTheWholeRunMakesOneDriverCall) {
    RecordingScreen screen;
    FakeMouseDriver driver(0, 0, &screen);
    driver.Press(1, 440, 420);  // a held button must be ignored too
    Program program(screen, driver);
    program.StartUpBeforeMainLoop();
    EXPECT_EQ(program.MouseServices().mousePresent, 0);
    screen.QueueKeys({"R", "G", "B"});
    // Each pass takes at most one key, so three passes use up R, G and B. The other three find the
    // queue empty, which is when a program with a mouse would ask for its status.
    for (int pass = 0; pass < 6; ++pass) program.MainLoopPass();  // three without a key
    screen.QueueKey("E");
    EXPECT_THROW(program.MainLoopPass(), ProgramEnded);

    ASSERT_EQ(driver.calls.size(), 1u);
    EXPECT_EQ(driver.calls[0].in.ax, 0);
    EXPECT_EQ(program.Mixer().State().selectedChannel, "B");
    EXPECT_EQ(screen.Screen().PaletteEntry(ATTR_MIX), 0) << "the held press did nothing";
}

TEST(MouseStartUpTest, WithADriverStartUpSetsItUpAndShowsThePointerOnceTheScreenIsDrawn) {
    RecordingScreen screen;
    FakeMouseDriver driver(-1, 3, &screen);
    // The queued key keeps the single pass from polling the mouse status, so the function list
    // below ends with the show call, 1.
    screen.QueueKey("x");
    Program program(screen, driver);
    program.StartUpBeforeMainLoop();
    program.MainLoopPass();
    EXPECT_NE(program.MouseServices().mousePresent, 0);

    const std::vector<std::string>& log = screen.Calls();
    // Guards the copy of the first seven entries, which would run past the end of a shorter log.
    ASSERT_GE(log.size(), 8u);
    // Reset after the mode switch and before the palette; the ratio carries the button count.
    EXPECT_THAT(
        std::vector<std::string>(log.begin(), log.begin() + 7),
        ElementsAre("ClearScreen()", "SetGraphicsMode()", "Int33(0,0,0,0)", "Int33(15,3,6,10)",
                    "Int33(7,0,0,630)", "Int33(8,0,0,470)", testing::PaletteLine(0, 48 * 65536)));
    // This line is the last thing drawn at start-up, so the entry right after it must be the call
    // that shows the pointer.
    const int divider = IndexOf(log, "DrawLine(440,404,440,437,15)");
    ASSERT_GE(divider, 0);
    // Both following entries are indexed directly, so they must exist before they are read.
    ASSERT_LT(divider + 2, static_cast<int>(log.size()));
    EXPECT_EQ(log[divider + 1], "Int33(1,0,0,0)");
    // Only the start is compared, because the logged poll also carries the key it returned.
    EXPECT_EQ(log[divider + 2].rfind("PollKey()", 0), 0u);
    // The search starts at the beginning of the log, so an earlier show call would be found first
    // and fail this. The function list below, with its single 1, rules out a later one.
    EXPECT_EQ(IndexOf(log, "Int33(1,0,0,0)"), divider + 1) << "shown once, after the drawing";
    EXPECT_EQ(driver.Functions(), (std::vector<int>{0, 15, 7, 8, 1}));
}

TEST(MouseStartUpTest, EverySelectionHidesThePointerAroundTheCaptions) {
    RecordingScreen screen;
    FakeMouseDriver driver(-1, 2, &screen);
    Program program(screen, driver);
    program.StartUpBeforeMainLoop();
    // The second R selects the channel that is already selected, and it must still rewrite all the
    // captions between hide and show.
    for (const char* key : {"g", "R", "R"}) {
        screen.ClearCalls();
        screen.QueueKey(key);
        program.MainLoopPass();
        const std::vector<std::string> log = screen.CallsWithout({"PollKey"});
        // One hide, three captions of two calls each (attribute, then text), and one show make
        // eight.
        ASSERT_EQ(log.size(), 8u) << key;
        EXPECT_EQ(log.front(), "Int33(2,0,0,0)") << key;
        // Entry 1 sets the colour of the first caption, blue's. Blue is never selected here, so it
        // has the plain text attribute every time. Entry 6 is the text of the third caption,
        // red's.
        EXPECT_EQ(log[1], testing::TextAttributeLine(ATTR_TEXT)) << key;
        EXPECT_EQ(log[6], testing::WriteTextLine(26, 22, "RED")) << key;
        EXPECT_EQ(log.back(), "Int33(1,0,0,0)") << key;
    }
    // The readout of a level change is written with the pointer showing.
    screen.ClearCalls();
    // Red is still selected from the last round, so this key raises red from 0 to 1.
    screen.QueueKey("Up");
    program.MainLoopPass();
    for (const std::string& line : screen.Calls())
        EXPECT_EQ(line.rfind("Int33", 0), std::string::npos);
}

// An answer of -1 or 1 leads on to functions 15, 7 and 8, while 0 stops after the reset.
// StartPointer does not show the pointer, so 1 is absent from both lists.
TEST(MouseInitTest, AnyNonZeroResetAnswerMeansPresent) {
    for (std::int16_t answer : {std::int16_t{-1}, std::int16_t{1}, std::int16_t{0}}) {
        FakeMouseDriver driver(answer, 2);
        Mouse mouse(driver);
        mouse.StartPointer();
        EXPECT_EQ(mouse.mousePresent, answer);
        const std::vector<int> expected =
            answer != 0 ? std::vector<int>{0, 15, 7, 8} : std::vector<int>{0};
        EXPECT_EQ(driver.Functions(), expected) << answer;
    }
}

TEST(MouseDriverTest, EveryCallUsesFreshRecordsAndInterrupt51) {
    RecordingScreen screen;
    FakeMouseDriver driver(-1, 2);
    // Set before start-up so that the set-up calls already return junk: a dx of 470 sent in comes
    // back as 1470. A record reused between calls would carry such values into the next one.
    driver.scribble = true;
    driver.Press(1, 500, 100);
    Program program(screen, driver);
    program.StartUpBeforeMainLoop();
    screen.QueueKey("b");
    program.MainLoopPass();
    // No key is left, so this pass asks for the status, the 3 in the list below.
    program.MainLoopPass();  // a status poll
    // The fake has no case for function 42, so it takes the default branch and adds 1000 to each
    // register.
    std::int16_t ax = 42;
    std::int16_t bx = 43;
    std::int16_t cx = 44;
    std::int16_t dx = 45;
    program.MouseServices().MouseDriver(ax, bx, cx, dx);

    // Start-up makes 0, 15, 7, 8 and 1; the b key hides and shows with 2 and 1; the idle pass
    // makes 3; the direct call makes 42.
    ASSERT_EQ(driver.Functions(), (std::vector<int>{0, 15, 7, 8, 1, 2, 1, 3, 42}));
    for (const FakeMouseDriver::Call& call : driver.calls) {
        EXPECT_EQ(call.interruptNumber, 51);
        EXPECT_EQ(call.in.bp, 0);
        EXPECT_EQ(call.in.si, 0);
        EXPECT_EQ(call.in.di, 0);
        EXPECT_EQ(call.in.flags, 0);
        const MouseRegs& out = call.outOnEntry;
        // The OR of the registers is 0 only if every one of them is 0. The fake copies this record
        // before writing its answer, so it holds what the caller passed in.
        EXPECT_EQ(out.ax | out.bx | out.cx | out.dx | out.bp | out.si | out.di | out.flags, 0)
            << "the output record of function " << call.in.ax << " was not fresh";
    }
    // The arguments of show and hide are zero even after earlier calls left junk behind.
    for (const FakeMouseDriver::Call& call : driver.calls) {
        if (call.in.ax == 1 || call.in.ax == 2) {
            EXPECT_EQ(call.in.bx | call.in.cx | call.in.dx, 0);
        }
    }
    // All four registers come back, also for a function without results.
    EXPECT_EQ(ax, 1042);
    EXPECT_EQ(bx, 1043);
    EXPECT_EQ(cx, 1044);
    EXPECT_EQ(dx, 1045);
}

TEST(MouseDriverTest, RangesReceiveTheReturnedCxAndDx) {
    FakeMouseDriver driver(-1, 2);
    driver.scribble = true;
    Mouse mouse(driver);
    // The range limits are passed by reference and overwritten with the returned registers, so 5
    // and 600 become 1005 and 1600. A caller that needs its limits afterwards must keep its own
    // copy.
    std::int16_t minimum = 5;
    std::int16_t maximum = 600;
    mouse.MouseSetXRange(minimum, maximum);
    EXPECT_EQ(driver.calls.back().in.ax, 7);
    EXPECT_EQ(driver.calls.back().in.bx, 0);
    EXPECT_EQ(minimum, 1005);
    EXPECT_EQ(maximum, 1600);
    // Both variables hold the results of the previous call, so they are set again before the
    // second range.
    minimum = 1;
    maximum = 400;
    mouse.MouseSetYRange(minimum, maximum);
    EXPECT_EQ(driver.calls.back().in.ax, 8);
    EXPECT_EQ(minimum, 1001);
    EXPECT_EQ(maximum, 1400);
}

TEST(MouseDriverTest, StatusSetsAxToThreeFirstAndCopiesAllFourBack) {
    FakeMouseDriver driver(-1, 2);
    driver.Press(5, 630, 470);
    // Differs from both the caller's 99 and the function number 3, so ax can end up at -77 only by
    // being copied back from the driver.
    driver.statusAx = -77;
    Mouse mouse(driver);
    // Four different values, so that registers passed in the wrong order would show in the
    // recorded call.
    std::int16_t ax = 99;
    std::int16_t bx = 11;
    std::int16_t cx = 12;
    std::int16_t dx = 13;
    mouse.MouseStatus(ax, bx, cx, dx);
    ASSERT_EQ(driver.calls.size(), 1u);
    EXPECT_EQ(driver.calls[0].in.ax, 3);
    EXPECT_EQ(driver.calls[0].in.bx, 11);  // the caller's own values go in unchanged
    EXPECT_EQ(driver.calls[0].in.cx, 12);
    EXPECT_EQ(driver.calls[0].in.dx, 13);
    EXPECT_EQ(ax, -77);
    EXPECT_EQ(bx, 5);
    EXPECT_EQ(cx, 630);
    EXPECT_EQ(dx, 470);
}

}  // namespace
}  // namespace tvq
