// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The real program in a real window on a private X server, driven with xdotool as a person
// would drive it, and judged by what the window shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"
#include "e2e/program_in_window.h"
#include "e2e/window_pixels.h"
#include "e2e/x_session.h"

namespace tvq::e2e {
namespace {

// The program in its window on an X screen of the given size.
template <int ScreenWidth, int ScreenHeight>
class ProgramOnScreen : public ProgramInAWindow {
protected:
    ProgramOnScreen() : ProgramInAWindow(ScreenWidth, ScreenHeight) {}

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram()); }

    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        KeepPictureOfFailure(last_, std::string("e2e-") + info->name(), "window picture");
    }

    void ExpectCleanExit() { ExpectEndsCleanly(*program_, 5.0); }
};

// 1024 x 768 holds the picture at scale 1 only.
using ProgramInWindow = ProgramOnScreen<1024, 768>;
// 1920 x 1080 holds it at scale 2.
using ProgramInLargeWindow = ProgramOnScreen<1920, 1080>;

TEST_F(ProgramInWindow, StartsBlackWithPlaceholders) {
    EXPECT_TRUE(ShowsText(last_, 28, 1, "     00       00      00", kTextRgb));
    EXPECT_TRUE(ShowsText(last_, 26, 1, "    BLUE    GREEN    RED", kTextRgb));
    EXPECT_EQ(At(last_, 120, 200), 0u) << "green bar";
    EXPECT_EQ(At(last_, 400, 100), 0u) << "swatch";
    EXPECT_EQ(At(last_, 280, 61), kWhiteRgb) << "swatch frame";
}

TEST_F(ProgramInWindow, GreenUpUpShowsInBarAndReadoutThenEQuits) {
    ExpectGreenUpUpShows();
    Keys({"e"});
    ExpectCleanExit();
}

TEST_F(ProgramInWindow, HeldKeyStepsAboutTenTimesASecondAndStopsAfterRelease) {
    // Red is selected from the start. A PC keyboard repeats after 500 ms, then 10.9 times a
    // second; the program's 0.1 s pause paces the steps to ten a second.
    server_.Xdotool({"keydown", "Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    server_.Xdotool({"keyup", "Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Picture afterRelease = server_.Grab(window_);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    last_ = server_.Grab(window_);
    const int level = ShownLevel(last_, 23);
    EXPECT_GE(level, 12) << "too few steps in 2 s";
    EXPECT_LE(level, 20) << "too many steps in 2 s";
    EXPECT_EQ(ShownLevel(afterRelease, 23), level) << "still stepping 1.5 s after release";
    EXPECT_EQ(At(last_, 180, 200), Rgb(MakePaletteColor(level, 0, 0))) << "red bar";
}

TEST_F(ProgramInWindow, ClosingTheWindowEndsTheProgramCleanly) {
    server_.RequestClose(window_);
    ExpectCleanExit();
}

TEST_F(ProgramInWindow, SigtermEndsTheProgramCleanly) {
    kill(program_->Pid(), SIGTERM);
    ExpectCleanExit();
}

TEST(ProgramWithoutDisplay, StopsWithOneLineAndStatusOne) {
    // An X server that was never started: the window cannot open.
    const XvfbServer none;
    ProgramUnderTest program(none, TVQ_PROGRAM_PATH,
                             {{"DISPLAY", ":9999"}, {"WAYLAND_DISPLAY", ""}});
    int status = -1;
    ASSERT_TRUE(program.WaitForExit(10.0, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string output = program.Output();
    EXPECT_FALSE(output.empty());
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line: " << output;
}

TEST_F(ProgramInWindow, PointerSetsLevelResetsAndExits) {
    ExpectBlueLevelRowPressSets32();

    // The driver draws its own arrow over the picture; the desktop's cursor is hidden.
    MoveTo(300, 300);
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        for (int y = 300; y < 316; ++y)
            for (int x = 300; x < 312; ++x)
                if (At(p, x, y) == kWhiteRgb) return true;
        return false;
    })) << "no pointer arrow near (300, 300)";
    EXPECT_TRUE(server_.CursorInvisible()) << "the desktop cursor shows over the window";

    ExpectResetThenExitEnds(5.0);
}

// Where the pointer left the window, no arrow stays drawn; it shows again where the pointer
// comes back in, and the driver has kept its place all along.
TEST_F(ProgramInWindow, TheArrowIsHiddenWhileThePointerIsOutsideTheWindow) {
    const auto arrowNear = [](const Picture& p, int x0, int y0) {
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 12; ++x)
                if (At(p, x, y) == kWhiteRgb) return true;
        return false;
    };
    for (const int at : {300, 330}) {
        MoveTo(at, at);
        EXPECT_TRUE(WaitFor([&](const Picture& p) { return arrowNear(p, at, at); }))
            << "no arrow where the pointer came in at (" << at << ", " << at << ")";
        // To the desktop's corner, off the window: SDL moves the pointer to the window's
        // corner on the way out.
        server_.Xdotool({"mousemove", "0", "0"});
        EXPECT_TRUE(WaitFor([&](const Picture& p) {
            return !arrowNear(p, at, at) && !arrowNear(p, 0, 0);
        })) << "an arrow stayed drawn with the pointer outside, left at ("
            << at << ", " << at << ")";
    }
    Keys({"e"});
    ExpectCleanExit();
}

TEST_F(ProgramInLargeWindow, ShowsTheScreenDoubledAndMapsPressesBack) {
    EXPECT_EQ(last_.width, 2 * kScreenWidth);
    EXPECT_EQ(last_.height, 2 * kScreenHeight);
    EXPECT_EQ(UnevenSquares(last_, 2), 0) << "screen pixels not drawn as whole squares";
    Press(LevelRow(Meter::kGreen, 31));
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press at scale 2 did not land on the green level rows";
    Keys({"e"});
    ExpectCleanExit();
}

}  // namespace
}  // namespace tvq::e2e
