// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The real back-end under SDL's dummy video and audio drivers: window, presenting, palette
// changes without redraw, events, beep, clock and the ways the program ends.
#include "device/sdl/sdl_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "device/testing/machine_screen_probe.h"

namespace tvq {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::uint32_t Argb(int r6, int g6, int b6) {
    return PaletteColorToArgb(MakePaletteColor(r6, g6, b6));
}

void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The audio thread is running: death tests re-run the test in a fresh process instead
    // of forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

class SdlScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseDummyDrivers();
        screen_.SetGraphicsMode();
        ASSERT_TRUE(MachineScreenProbe::HasWindow(screen_));
    }

    std::uint32_t Shown(int x, int y) const {
        return screen_.LastPresentedFrame()[static_cast<std::size_t>(y) * kScreenWidth + x];
    }

    // Polls as the program's idle loop does until a new frame was presented; returns the
    // milliseconds that took, or a negative number after `limit_ms`.
    // With `clock`, polls the clock instead, as the program's pause does.
    double PollUntilPresented(double limit_ms = 500, bool clock = false) {
        const std::uint64_t before = MachineScreenProbe::PresentCount(screen_);
        const Clock::time_point start = Clock::now();
        while (MachineScreenProbe::PresentCount(screen_) == before) {
            if (MsSince(start) > limit_ms) return -1;
            if (clock) {
                screen_.SecondsSinceMidnight();
            } else {
                screen_.PollKey();
            }
        }
        return MsSince(start);
    }

    // The next key, polling as the main loop does; the host's events reach the keyboard
    // within a few milliseconds.
    std::string NextKey(double limit_ms = 100) {
        const Clock::time_point start = Clock::now();
        std::string key;
        while (key.empty() && MsSince(start) < limit_ms) key = screen_.PollKey();
        return key;
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    SdlScreen screen_;
};

TEST_F(SdlScreenTest, OpensATitledResizableHighDpiWindowAtAWholeScale) {
    SDL_Window* window = screen_.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "telvardiquosmena");
    const Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const int scale = w / kScreenWidth;
    EXPECT_GE(scale, 1);
    EXPECT_EQ(w, kScreenWidth * scale);
    EXPECT_EQ(h, kScreenHeight * scale);
    EXPECT_TRUE(w + kScreenWidth > usable.w || h + kScreenHeight > usable.h)
        << "scale " << scale << " leaves room for a larger one in " << usable.w << "x" << usable.h;
    EXPECT_GE(MachineScreenProbe::FrameInterval_ms(screen_), 1);
    EXPECT_LE(MachineScreenProbe::FrameInterval_ms(screen_), 17);
}

TEST_F(SdlScreenTest, PresentingDoesNotWaitForTheDisplay) {
    // Waiting for vertical sync, real or simulated, would hold each present until the next
    // display frame, so ten presents would span at least nine frames.
    const Clock::time_point start = Clock::now();
    constexpr int kPresents = 10;
    for (int i = 0; i < kPresents; ++i) screen_.PresentNow();
    EXPECT_LT(MsSince(start), (kPresents - 2) * MachineScreenProbe::FrameInterval_ms(screen_));
}

TEST_F(SdlScreenTest, ModeSetPresentsTheDefaultScreenAtOnce) {
    EXPECT_GE(MachineScreenProbe::PresentCount(screen_), 1u);
    EXPECT_EQ(Shown(0, 0), 0xFF000000u);
    EXPECT_EQ(Shown(639, 479), 0xFF000000u);
}

TEST_F(SdlScreenTest, PaletteChangeRecoloursPresentedPixelsWithoutRedraw) {
    screen_.FillBox(100, 100, 199, 149, ATTR_MIX);
    screen_.SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 0, 0));
    ASSERT_GE(PollUntilPresented(), 0.0);
    ASSERT_EQ(Shown(150, 120), Argb(63, 0, 0));

    const std::uint64_t pixelsBefore = screen_.Screen().PixelGeneration();
    screen_.SetPaletteEntry(ATTR_MIX, MakePaletteColor(21, 42, 63));
    const double took_ms = PollUntilPresented();
    ASSERT_GE(took_ms, 0.0) << "the change was never presented";
    // Within one display frame (plus scheduling slack for a loaded machine).
    EXPECT_LE(took_ms, MachineScreenProbe::FrameInterval_ms(screen_) + 10.0);
    EXPECT_EQ(screen_.Screen().PixelGeneration(), pixelsBefore);  // no pixel was redrawn
    EXPECT_EQ(Shown(100, 100), Argb(21, 42, 63));
    EXPECT_EQ(Shown(199, 149), Argb(21, 42, 63));
    EXPECT_EQ(Shown(99, 100), 0xFF000000u);
    EXPECT_EQ(Shown(150, 150), 0xFF000000u);
    EXPECT_EQ(Argb(21, 42, 63), 0xFF55AAFFu);  // 6-bit levels rounded to 8-bit

    // Also while the program busy-waits on the clock in its pause.
    screen_.SetPaletteEntry(ATTR_MIX, MakePaletteColor(0, 63, 0));
    const double inPause_ms = PollUntilPresented(500, true);
    ASSERT_GE(inPause_ms, 0.0) << "the change was never presented during the pause";
    EXPECT_LE(inPause_ms, MachineScreenProbe::FrameInterval_ms(screen_) + 10.0);
    EXPECT_EQ(Shown(150, 120), Argb(0, 63, 0));

    // And the window really shows it: read back from its drawable (the window's own surface,
    // or the renderer's output when a renderer draws).
    SDL_Renderer* renderer = screen_.Renderer();
    SDL_Surface* surface = renderer == nullptr ? SDL_GetWindowSurface(screen_.Window()) : nullptr;
    int outW = 0;
    int outH = 0;
    if (renderer != nullptr) {
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
    } else {
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        outW = surface->w;
        outH = surface->h;
    }
    const int scale = std::min(outW / kScreenWidth, outH / kScreenHeight);
    const int originX = (outW - kScreenWidth * scale) / 2;
    const int originY = (outH - kScreenHeight * scale) / 2;
    std::uint32_t pixel = 0;
    const SDL_Rect at{originX + 150 * scale, originY + 120 * scale, 1, 1};
    if (renderer != nullptr) {
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0)
            << SDL_GetError();
    } else {
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        std::memcpy(
            &pixel,
            static_cast<const std::uint8_t*>(surface->pixels) + at.y * surface->pitch + at.x * 4,
            sizeof pixel);
        if (surface->format->Amask == 0) pixel |= 0xFF000000u;  // no alpha: opaque
    }
    EXPECT_EQ(pixel, Argb(0, 63, 0));
}

TEST_F(SdlScreenTest, NothingIsPresentedWhileNothingChanges) {
    screen_.PresentNow();
    const std::uint64_t before = MachineScreenProbe::PresentCount(screen_);
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < 100) {
        screen_.PollKey();
        screen_.SecondsSinceMidnight();
    }
    EXPECT_EQ(MachineScreenProbe::PresentCount(screen_), before);
}

TEST_F(SdlScreenTest, PresentsAreRateLimitedToTheDisplayFrame) {
    // A program redrawing as fast as it can: at most one present per display frame.
    const std::uint64_t before = MachineScreenProbe::PresentCount(screen_);
    const Clock::time_point start = Clock::now();
    int i = 0;
    while (MsSince(start) < 200) screen_.SetPaletteEntry(1, MakePaletteColor(++i % 64, 0, 0));
    const double elapsed_ms = MsSince(start);
    const double presents = static_cast<double>(MachineScreenProbe::PresentCount(screen_) - before);
    EXPECT_GE(presents, 3);
    EXPECT_LE(presents, elapsed_ms / MachineScreenProbe::FrameInterval_ms(screen_) + 1);
}

TEST_F(SdlScreenTest, ClearScreenBlanksThePresentedPicture) {
    screen_.FillBox(0, 0, 639, 479, ATTR_WHITE);
    ASSERT_GE(PollUntilPresented(), 0.0);
    ASSERT_EQ(Shown(320, 240), 0xFFFFFFFFu);
    screen_.ClearScreen();
    ASSERT_GE(PollUntilPresented(), 0.0);
    EXPECT_EQ(Shown(320, 240), 0xFF000000u);
}

TEST_F(SdlScreenTest, KeyEventsReachPollKeyAndHostRepeatsDoNot) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_UP;
    down.key.keysym.sym = SDLK_UP;
    Push(down);
    SDL_Event repeat = down;
    repeat.key.repeat = 1;
    Push(repeat);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    Push(up);
    SDL_Event letter{};
    letter.type = SDL_KEYDOWN;
    letter.key.keysym.scancode = SDL_SCANCODE_G;
    letter.key.keysym.sym = SDLK_g;
    Push(letter);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "g");
    Push(text);
    SDL_Event breakKey{};
    breakKey.type = SDL_KEYDOWN;
    breakKey.key.keysym.scancode = SDL_SCANCODE_PAUSE;
    breakKey.key.keysym.sym = SDLK_PAUSE;
    breakKey.key.keysym.mod = KMOD_LCTRL;
    Push(breakKey);

    EXPECT_EQ(NextKey(), std::string("\0H", 2));
    EXPECT_EQ(NextKey(), "g");
    EXPECT_EQ(NextKey(50), "");  // Ctrl+Break: no key, and the program goes on
}

TEST_F(SdlScreenTest, PollKeyNeverWaitsLongerThanItsBound) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(screen_.PollKey(), "");
    // With nothing due each call waits for input at most 16 ms.
    EXPECT_LT(MsSince(start) / 20, kIdleWait_ms + 4.0);
}

TEST_F(SdlScreenTest, PauseOfATenthOnTheClockLastsATenth) {
    // The program's pause: a busy poll of the clock for 0.1 s, in double precision. Within
    // +-5 ms but for the clock's float step, which is 1/256 s in the daytime and 1/128 s in
    // the evening, or the machine's shortest sleep between two reads, whichever is longer.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const float startFloat = screen_.SecondsSinceMidnight();
        if (startFloat > 86399.5f) continue;  // the day wraps during the pause
        const double step_ms = (std::nextafter(startFloat, 86400.0f) - startFloat) * 1000.0;
        const double late_ms = std::max<double>(step_ms, WaitPolicy::kClockPollSleep_ms);
        const double start = startFloat;
        const Clock::time_point real = Clock::now();
        while (screen_.SecondsSinceMidnight() - start < 0.1) {
        }
        const double took_ms = MsSince(real);
        EXPECT_GE(took_ms, 95.0 - std::max(0.0, step_ms - 5.0)) << "clock step " << step_ms;
        EXPECT_LE(took_ms, 105.0 + late_ms) << "clock step " << step_ms;
    }
}

TEST_F(SdlScreenTest, BeepReturnsAtOnceAndRepeatedBeepsDoNotQueue) {
    const Clock::time_point start = Clock::now();
    screen_.Beep();
    EXPECT_LT(MsSince(start), 20.0);
    EXPECT_GT(screen_.RemainingBeep_s(), 0.15);  // the dummy device plays it
    EXPECT_LE(screen_.RemainingBeep_s(), 0.2);
    // A beep every 0.1 s, as a key held at a limit gives: the tone never grows past 0.2 s.
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point pause = Clock::now();
        while (MsSince(pause) < 100) screen_.PollKey();
        const Clock::time_point beep = Clock::now();
        screen_.Beep();
        EXPECT_LT(MsSince(beep), 20.0);
        EXPECT_LE(screen_.RemainingBeep_s(), 0.2);
    }
    // Released: silent within 0.25 s.
    const Clock::time_point release = Clock::now();
    while (MsSince(release) < 250 && screen_.RemainingBeep_s() > 0) screen_.PollKey();
    EXPECT_EQ(screen_.RemainingBeep_s(), 0.0);
}

TEST_F(SdlScreenTest, WindowCloseEndsTheProgramWithStatusZero) {
    EXPECT_EXIT(
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            for (;;) screen_.PollKey();
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(SdlScreenTest, EndProgramExitsWithStatusZeroAndPrintsNothing) {
    EXPECT_EXIT(screen_.EndProgram(), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(SdlScreenTest, TerminationSignalsEndTheProgramAtTheNextCall) {
    for (const int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                std::raise(signal);
                for (;;) screen_.SecondsSinceMidnight();
            },
            ::testing::ExitedWithCode(0), "^$")
            << "signal " << signal;
    }
}

TEST(SdlScreenNoWindowTest, ConstructionAndClearBeforeTheModeTouchNoHost) {
    UseDummyDrivers();
    SdlScreen screen;
    screen.ClearScreen();
    screen.WriteText(1, 1, "A");
    EXPECT_FALSE(MachineScreenProbe::HasWindow(screen));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(screen.PollKey(), "");
    const float now = screen.SecondsSinceMidnight();
    EXPECT_GE(now, 0.0f);
    EXPECT_LT(now, 86400.0f);
    screen.SetGraphicsMode();  // resets screen memory and opens the window
    EXPECT_TRUE(MachineScreenProbe::HasWindow(screen));
    EXPECT_EQ(screen.Screen().Pixel(2, 2), 0);
    EXPECT_EQ(screen.Screen().PaletteEntry(ATTR_TEXT), MakePaletteColor(63, 63, 21));
}

// The whole way from the environment to the one line (video_driver_test.cpp has the rules).
TEST(SdlScreenNoWindowTest, WithoutADesktopThereIsNoSilentOffscreenWindow) {
    // SDL alone would fall back to its invisible off-screen driver and run on unseen.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("SDL_VIDEODRIVER");
            setenv("DISPLAY", ":4711", 1);
            unsetenv("WAYLAND_DISPLAY");
            SdlScreen screen;
            screen.SetGraphicsMode();
        },
        ::testing::ExitedWithCode(1),
        "^telvardiquosmena: cannot open the 640x480 window: the X11 display DISPLAY=:4711 "
        "does not answer\n$");
}

TEST(SdlScreenNoWindowTest, WithoutAnAudioDeviceTheBeepIsSilentAndQuiet) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlScreen screen;
    ::testing::internal::CaptureStderr();
    screen.SetGraphicsMode();
    screen.Beep();
    screen.Beep();
    // The beeper's own thread looks for the device: the tone owed is dropped once it finds none.
    const auto start = std::chrono::steady_clock::now();
    while (screen.RemainingBeep_s() != 0.0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(screen.RemainingBeep_s(), 0.0);
}

}  // namespace
}  // namespace tvq
