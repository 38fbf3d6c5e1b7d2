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

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        // Start-up has drawn everything once the divider of the buttons, its last stroke, shows.
        ASSERT_TRUE(WaitFor([&](const Picture& p) {
            return At(p, 3, 3) == kBackgroundRgb && At(p, 440, 420) == kWhiteRgb;
        })) << "the start-up screen never showed";
    }

    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        KeepPictureOfFailure(last_, std::string("e2e-") + info->name(), "window picture");
    }

    // Grabs the window until the condition holds or the time is up.
    bool WaitFor(const std::function<bool(const Picture&)>& condition, double timeout_s = 5.0) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            last_ = server_.Grab(window_);
            // A window that vanished may have been replaced by one of the same name.
            if (last_.width == 0) window_ = program_->WaitForWindow(0.5);
            if (last_.width >= kScreenWidth && condition(last_)) return true;
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                timeout_s)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }

    void Keys(std::initializer_list<std::string> keys) {
        std::vector<std::string> args = {"key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        server_.Xdotool(args);
    }

    // Moves the desktop pointer over screen pixel (x, y) of the picture.
    void MoveTo(int x, int y) {
        const WindowPoint w = ToWindow(last_.width, last_.height, x, y);
        server_.Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(w.x),
                         std::to_string(w.y)});
    }

    // Holds a button over screen pixel (x, y) for a moment, then lets go.
    void Press(int x, int y, const std::string& button = "1") {
        MoveTo(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server_.Xdotool({"mousedown", button});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server_.Xdotool({"mouseup", button});
    }

    void ExpectCleanExit() { ExpectEndsCleanly(*program_, 5.0); }

    Picture last_;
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
    Keys({"g", "Up", "Up"});
    const std::uint32_t green2 = Rgb(MakePaletteColor(0, 2, 0));
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return At(p, 120, 200) == green2 && ShowsText(p, 28, 6, "00       02      00", kTextRgb);
    })) << "green bar or readout did not follow";
    EXPECT_EQ(At(last_, 101, 62), green2) << "bar's top-left pixel";
    EXPECT_EQ(At(last_, 146, 380), green2) << "bar's bottom-right pixel";
    EXPECT_EQ(At(last_, 400, 100), green2) << "swatch shows the mix";
    EXPECT_TRUE(ShowsText(last_, 26, 13, "GREEN", kSelectedRgb));
    EXPECT_TRUE(ShowsText(last_, 26, 5, "BLUE", kTextRgb));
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
    // Level rows of the blue strip: y = 221 is level 31 under the pointer, so 32 afterwards.
    Press(25, 221);
    const std::uint32_t blue32 = Rgb(MakePaletteColor(0, 0, 32));
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "20       00      00", kTextRgb) && At(p, 60, 300) == blue32;
    })) << "a press on the blue level rows did not set the level";
    EXPECT_TRUE(ShowsText(last_, 26, 5, "BLUE", kSelectedRgb));

    // The driver draws its own arrow over the picture; the desktop's cursor is hidden.
    MoveTo(300, 300);
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        for (int y = 300; y < 316; ++y)
            for (int x = 300; x < 312; ++x)
                if (At(p, x, y) == kWhiteRgb) return true;
        return false;
    })) << "no pointer arrow near (300, 300)";
    EXPECT_TRUE(server_.CursorInvisible()) << "the desktop cursor shows over the window";

    Press(350, 420);  // "RESET  COLORS"
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       00      00", kTextRgb) && At(p, 60, 300) == 0u;
    })) << "the reset button did not reset";

    Press(500, 420);  // "EXIT TO DOS"
    ExpectCleanExit();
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
    // Sharp doubling: all four window pixels of a frame corner are white.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(last_.At(2 * 280 + dx, 2 * 61 + dy), kWhiteRgb);
    Press(90, 221);  // green strip, level 31 under the pointer
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press at scale 2 did not land on the green level rows";
    Keys({"e"});
    ExpectCleanExit();
}

}  // namespace
}  // namespace tvq::e2e
