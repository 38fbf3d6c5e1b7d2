// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end suites of the desktop's and the Windows program share: the program in
// its window on a private X server, driven as a person would (keys, the pointer over screen
// pixels), judged by grabs of the window; the scenarios both programs must pass; and the
// fixture most desktop tests start from.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "e2e/window_pixels.h"
#include "e2e/x_session.h"
#include "support/failure_picture.h"

namespace tvq::e2e {

// The program ended by itself, with status 0, having printed nothing.
inline void ExpectEndsCleanly(ProgramUnderTest& program, double timeout_s) {
    int status = -1;
    ASSERT_TRUE(program.WaitForExit(timeout_s, &status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(program.Output(), "") << "the program printed something";
}

// The program's window on an X server (Server()), driven and read. A fixture gives the
// server and starts the program with Launch().
class DrivenWindow : public ::testing::Test {
protected:
    virtual const XvfbServer& Server() const = 0;

    // Starts the program (path, environment, arguments) and waits for its window, focused,
    // and its start-up screen; fatal failures when either never shows.
    void Launch(const std::string& path, const std::map<std::string, std::string>& environment,
                const std::vector<std::string>& arguments, double windowTimeout_s) {
        ASSERT_TRUE(Server().Ok()) << "Xvfb did not start";
        program_ = std::make_unique<ProgramUnderTest>(Server(), path, environment, arguments);
        window_ = program_->WaitForWindow(windowTimeout_s);
        ASSERT_NE(window_, 0UL) << "no window appeared; output: " << program_->Output();
        ASSERT_NO_FATAL_FAILURE(AwaitStartUpScreen());
    }

    // Focuses window_ and waits for its start-up screen.
    void AwaitStartUpScreen() {
        Server().Xdotool({"windowfocus", "--sync", std::to_string(window_)});
        ASSERT_TRUE(WaitFor(StartUpDrawn)) << "the start-up screen never showed";
    }

    // Grabs the window until the condition holds or the time is up.
    bool WaitFor(const std::function<bool(const Picture&)>& condition, double timeout_s = 5.0) {
        return WaitUntil(
            [&] {
                last_ = Server().Grab(window_);
                // A window that vanished may have been replaced by one of the same name.
                if (last_.width == 0 && program_) window_ = program_->WaitForWindow(0.5);
                return last_.width >= kScreenWidth && last_.height >= kScreenHeight &&
                       condition(last_);
            },
            timeout_s);
    }

    // One key after the other, slower than the program's 0.1 s step.
    void Keys(std::initializer_list<std::string> keys) const {
        std::vector<std::string> args = {"key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        Server().Xdotool(args);
    }

    // Moves the desktop pointer over screen pixel (x, y) of the picture last grabbed.
    void MoveTo(int x, int y) const {
        const WindowPoint w = ToWindow(last_.width, last_.height, x, y);
        Server().Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(w.x),
                          std::to_string(w.y)});
    }

    // Holds a button over screen pixel (x, y) for `held_ms`, then lets go.
    void Press(int x, int y, int held_ms = 300, const std::string& button = "1") const {
        MoveTo(x, y);
        SleepMs(100);
        Server().Xdotool({"mousedown", button});
        SleepMs(held_ms);
        Server().Xdotool({"mouseup", button});
    }
    void Press(ScreenPoint p) const { Press(p.x, p.y); }

    // G Up Up: the green bar, the readout and the swatch follow, and GREEN is marked.
    void ExpectGreenUpUpShows() {
        Keys({"g", "Up", "Up"});
        const std::uint32_t green2 = Rgb(MakePaletteColor(0, 2, 0));
        EXPECT_TRUE(WaitFor([&](const Picture& p) {
            return At(p, 120, 200) == green2 &&
                   ShowsText(p, kReadoutRow, kReadoutColumn, "00       02      00", kTextRgb);
        })) << "green bar or readout did not follow";
        EXPECT_EQ(At(last_, kMeterPlaces[1].frameLeft + 18, kMeterTop + 1), green2)
            << "bar's top-left pixel";
        EXPECT_EQ(At(last_, kMeterPlaces[1].frameLeft + kMeterWidth - 1, kMeterBottom - 1), green2)
            << "bar's bottom-right pixel";
        EXPECT_EQ(At(last_, 400, 100), green2) << "swatch shows the mix";
        EXPECT_TRUE(
            ShowsText(last_, kCaptionRow, kMeterPlaces[1].captionColumn, "GREEN", kSelectedRgb));
        EXPECT_TRUE(ShowsText(last_, kCaptionRow, kMeterPlaces[0].captionColumn, "BLUE", kTextRgb));
    }

    // A press on the blue level rows where 31 is under the pointer sets blue to 32 and
    // selects it.
    void ExpectBlueLevelRowPressSets32() {
        Press(LevelRow(Meter::kBlue, 31));
        const std::uint32_t blue32 = Rgb(MakePaletteColor(0, 0, 32));
        EXPECT_TRUE(WaitFor([&](const Picture& p) {
            return ShowsText(p, kReadoutRow, kReadoutColumn, "20       00      00", kTextRgb) &&
                   At(p, 60, 300) == blue32;
        })) << "a press on the blue level rows did not set the level";
        EXPECT_TRUE(
            ShowsText(last_, kCaptionRow, kMeterPlaces[0].captionColumn, "BLUE", kSelectedRgb));
    }

    // RESET COLORS sets every level to 0; then EXIT TO DOS ends the program with status 0.
    void ExpectResetThenExitEnds(double exitTimeout_s) {
        Press(kResetButton);
        EXPECT_TRUE(WaitFor([&](const Picture& p) {
            return ShowsText(p, kReadoutRow, kReadoutColumn, "00       00      00", kTextRgb) &&
                   At(p, 60, 300) == 0u;
        })) << "the reset button did not reset";
        Press(kExitButton);
        ExpectEndsCleanly(*program_, exitTimeout_s);
    }

    std::unique_ptr<ProgramUnderTest> program_;
    unsigned long window_ = 0;
    Picture last_;
};

// Screen pixels drawn as uneven squares in a picture at a whole `scale`: each must be one
// colour, as nearest-neighbour scaling draws it.
inline int UnevenSquares(const Picture& shown, int scale) {
    int uneven = 0;
    for (int y = 0; y + scale <= shown.height; y += scale) {
        for (int x = 0; x + scale <= shown.width; x += scale) {
            const std::uint32_t c = shown.At(x, y);
            bool even = true;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) even = even && shown.At(x + dx, y + dy) == c;
            if (!even) ++uneven;
        }
    }
    return uneven;
}

// The colours a picture shows, each once.
inline std::vector<std::uint32_t> Colours(const Picture& p) {
    std::vector<std::uint32_t> colours(p.rgb.begin(), p.rgb.end());
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

// A window whose picture is fitted sharply (FitPicture places it) shows inside the picture
// only the given colours (black aside), none that scaling blended, and black around it.
inline void ExpectSharpFit(const Picture& shown, const std::vector<std::uint32_t>& colours) {
    const PixelRect picture = FitPicture(shown.width, shown.height);
    int blended = 0;
    int lit = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::uint32_t rgb = shown.At(x, y);
            const bool inside = x >= picture.x && y >= picture.y && x < picture.x + picture.w &&
                                y < picture.y + picture.h;
            if (!inside) {
                if (rgb != 0) ++lit;
            } else if (rgb != 0 &&
                       std::find(colours.begin(), colours.end(), rgb) == colours.end()) {
                ++blended;
            }
        }
    }
    EXPECT_EQ(blended, 0) << "colours blended by scaling";
    EXPECT_EQ(lit, 0) << "not black around the picture";
}

// The desktop program in its window on a private X server of its own.
class ProgramInAWindow : public DrivenWindow {
protected:
    ProgramInAWindow(int screenWidth, int screenHeight) : server_(screenWidth, screenHeight) {}

    const XvfbServer& Server() const override { return server_; }

    // Starts the program and waits for its window and its start-up screen.
    void StartProgram() { Launch(TVQ_PROGRAM_PATH, {}, {}, 15.0); }

    XvfbServer server_;
};

}  // namespace tvq::e2e
