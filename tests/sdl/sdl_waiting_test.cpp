// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The waiting policy on the real SDL host (dummy video driver), in real time: an idle PollKey
// is woken by input at once, waits 1 ms per pass while a button is held, wakes for the next
// typematic repeat on time and shows a present held back by the frame limit by its deadline.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/sdl/sdl_screen.h"
#include "device/testing/machine_screen_probe.h"

namespace tvq {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class SdlWaitingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        screen_.SetGraphicsMode();
        ASSERT_TRUE(MachineScreenProbe::HasWindow(screen_));
        for (int i = 0; i < 5; ++i) screen_.PollKey();  // start-up events are taken
    }

    static SDL_Event KeyDown(SDL_Scancode usage, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = usage;
        e.key.keysym.sym = sym;
        return e;
    }

    // Polls as the main loop does until a key comes, at most `limit_ms`.
    std::string NextKey(double limit_ms) {
        const Clock::time_point start = Clock::now();
        std::string key;
        while (key.empty() && MsSince(start) < limit_ms) key = screen_.PollKey();
        return key;
    }

    SdlScreen screen_;
};

TEST_F(SdlWaitingTest, InputArrivingFromAnotherThreadEndsTheWaitAtOnce) {
    Clock::time_point pushed{};
    std::thread typist([&pushed] {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        SDL_Event down = KeyDown(SDL_SCANCODE_F1, SDLK_F1);
        pushed = Clock::now();
        SDL_PushEvent(&down);
    });
    const std::string key = NextKey(500);
    const Clock::time_point returned = Clock::now();
    typist.join();
    const double latency_ms = std::chrono::duration<double, std::milli>(returned - pushed).count();
    EXPECT_EQ(key, std::string("\0;", 2));
    // The 16 ms cap would show as up to 16 ms; a woken wait takes a scheduler tick.
    EXPECT_LT(latency_ms, 6.0);
}

TEST_F(SdlWaitingTest, WhileAButtonIsHeldEachPassWaitsAboutAMillisecond) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 100;
    press.button.y = 100;
    SDL_PushEvent(&press);
    screen_.PollKey();
    ASSERT_EQ(screen_.Pointer().buttons, 1);
    const Clock::time_point start = Clock::now();
    constexpr int kPasses = 50;
    for (int i = 0; i < kPasses; ++i) screen_.PollKey();
    EXPECT_LT(MsSince(start) / kPasses, 3.0);
}

TEST_F(SdlWaitingTest, AHeldKeyRepeatsHalfASecondAfterItsPress) {
    SDL_Event down = KeyDown(SDL_SCANCODE_UP, SDLK_UP);
    SDL_PushEvent(&down);
    ASSERT_EQ(NextKey(100), std::string("\0H", 2));
    const Clock::time_point first = Clock::now();
    ASSERT_EQ(NextKey(1000), std::string("\0H", 2));
    const double repeat_ms = MsSince(first);
    EXPECT_GT(repeat_ms, 485.0);
    EXPECT_LT(repeat_ms, 512.0);
}

TEST_F(SdlWaitingTest, AChangeHeldBackByTheFrameLimitIsShownWhileOnlyKeysArePolled) {
    screen_.PresentNow();
    const std::uint64_t before = MachineScreenProbe::PresentCount(screen_);
    const Clock::time_point start = Clock::now();
    screen_.SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 0, 0));
    screen_.FillBox(0, 0, 9, 9, ATTR_MIX);
    while (MachineScreenProbe::PresentCount(screen_) == before && MsSince(start) < 200)
        screen_.PollKey();
    const double shown_ms = MsSince(start);
    EXPECT_EQ(MachineScreenProbe::PresentCount(screen_), before + 1);
    EXPECT_LT(shown_ms, MachineScreenProbe::FrameInterval_ms(screen_) + 6.0);
    EXPECT_EQ(screen_.LastPresentedFrame()[0], PaletteColorToArgb(MakePaletteColor(63, 0, 0)));
}

}  // namespace
}  // namespace tvq
