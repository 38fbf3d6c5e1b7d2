// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The mouse driver over the SdlScreen's window: host pointer events, the drawn arrow and the
// desktop cursor.
#include <SDL.h>
#include <gtest/gtest.h>

#include "device/machine/host_mouse_driver.h"
#include "device/machine/pointer_sprite.h"
#include "device/sdl/sdl_screen.h"
#include "device/testing/machine_screen_probe.h"

namespace tvq {
namespace {

class HostMouseDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        screen_.SetGraphicsMode();
        SDL_GetWindowSize(screen_.Window(), &windowW_, &windowH_);
        scale_ = windowW_ / kScreenWidth;
    }

    MouseRegs Call(std::int16_t ax, std::int16_t cx = 0, std::int16_t dx = 0) {
        MouseRegs in;
        in.ax = ax;
        in.cx = cx;
        in.dx = dx;
        MouseRegs out;
        mouse_.Interrupt(kMouseInterruptNumber, in, out);
        return out;
    }

    // The host reports the pointer over screen pixel (x, y), through the window's scale.
    void MoveHostTo(int x, int y, Uint32 buttons = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(screen_.Window());
        e.motion.x = x * scale_;
        e.motion.y = y * scale_;
        e.motion.state = buttons;
        SDL_PushEvent(&e);
    }
    void Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(screen_.Window());
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 10 * scale_;
        e.button.y = 20 * scale_;
        SDL_PushEvent(&e);
    }
    // Status after the driver had its chance to pump (pumps are rate-limited to a few ms).
    MouseRegs StatusSoon() {
        SDL_Delay(5);
        return Call(3);
    }
    std::uint32_t Shown(int x, int y) {
        screen_.PresentNow();
        return screen_.LastPresentedFrame()[static_cast<std::size_t>(y) * kScreenWidth + x];
    }

    SdlScreen screen_;
    HostMouseDriver mouse_{screen_};
    int windowW_ = 0;
    int windowH_ = 0;
    int scale_ = 1;
};

TEST_F(HostMouseDriverTest, ResetAnswersAndHidesTheDesktopCursor) {
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);  // untouched before the reset
    const MouseRegs out = Call(0);
    EXPECT_EQ(out.ax, -1);
    EXPECT_EQ(out.bx, 3);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(HostMouseDriverTest, HostMotionAndButtonsReachTheStatus) {
    Call(0);
    MouseRegs s = Call(3);
    EXPECT_EQ(s.cx, 320);  // the reset's centre, until the host moves
    EXPECT_EQ(s.dx, 240);
    MoveHostTo(100, 50);
    s = StatusSoon();
    EXPECT_EQ(s.cx, 100);
    EXPECT_EQ(s.dx, 50);
    EXPECT_EQ(s.bx, 0);

    Call(7, 0, 630);
    Call(8, 0, 470);
    MoveHostTo(639, 479, SDL_BUTTON_LMASK);
    s = StatusSoon();
    EXPECT_EQ(s.cx, 630);
    EXPECT_EQ(s.dx, 470);
    EXPECT_EQ(s.bx, 1);

    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_MIDDLE, true);
    s = StatusSoon();
    EXPECT_EQ(s.bx, 1 | 2 | 4);
    EXPECT_EQ(s.cx, 10);
    EXPECT_EQ(s.dx, 20);
    Button(SDL_BUTTON_LEFT, false);
    Button(SDL_BUTTON_MIDDLE, false);
    s = StatusSoon();
    EXPECT_EQ(s.bx, 2);
}

TEST_F(HostMouseDriverTest, ArrowIsDrawnOverThePictureOnlyWhileShownAndNeverIntoScreenMemory) {
    screen_.FillBox(0, 0, 639, 479, 1);
    const std::uint32_t blue = PaletteColorToArgb(screen_.Screen().PaletteEntry(1));
    Call(0);
    EXPECT_EQ(Shown(320, 240), blue);  // hidden after the reset

    Call(1);
    EXPECT_EQ(Shown(320, 240), kPointerOutlineArgb);  // the tip at the hot spot
    EXPECT_EQ(Shown(321, 243), kPointerFillArgb);
    EXPECT_EQ(screen_.Screen().Pixel(320, 240), 1);  // the program's screen is untouched
    EXPECT_EQ(screen_.Screen().Pixel(321, 243), 1);

    // Moving re-presents without any drawing by the program.
    const std::uint64_t presents = MachineScreenProbe::PresentCount(screen_);
    MoveHostTo(40, 30);
    for (int i = 0; i < 50 && MachineScreenProbe::PresentCount(screen_) == presents; ++i) {
        SDL_Delay(1);
        Call(3);
    }
    EXPECT_GT(MachineScreenProbe::PresentCount(screen_), presents);
    EXPECT_EQ(screen_.LastPresentedFrame()[30 * kScreenWidth + 40], kPointerOutlineArgb);
    EXPECT_EQ(screen_.LastPresentedFrame()[240 * kScreenWidth + 320], blue);

    Call(2);
    EXPECT_EQ(Shown(40, 30), blue);
}

TEST_F(HostMouseDriverTest, OtherInterruptsAndUnknownFunctionsChangeNothing) {
    MouseRegs in;
    in.ax = 0;
    in.bx = 9;
    MouseRegs out;
    mouse_.Interrupt(16, in, out);
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(out.bx, 9);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);  // not a reset
    in.ax = 42;
    mouse_.Interrupt(kMouseInterruptNumber, in, out);
    EXPECT_EQ(out.ax, 42);
    EXPECT_EQ(out.bx, 9);
}

}  // namespace
}  // namespace tvq
