// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The mouse driver's register-level behaviour, without a host.
#include "device/machine/pointer_driver.h"

#include <gtest/gtest.h>

namespace tvq {
namespace {

MouseRegs Call(PointerDriver& driver, std::int16_t ax, std::int16_t bx = 0, std::int16_t cx = 0,
               std::int16_t dx = 0, std::int16_t interruptNumber = kMouseInterruptNumber) {
    MouseRegs in;
    in.ax = ax;
    in.bx = bx;
    in.cx = cx;
    in.dx = dx;
    in.bp = 11;  // registers a function does not define must come back untouched
    in.si = 22;
    in.di = 33;
    in.flags = 44;
    MouseRegs out;
    driver.Interrupt(interruptNumber, in, out);
    EXPECT_EQ(out.bp, 11);
    EXPECT_EQ(out.si, 22);
    EXPECT_EQ(out.di, 33);
    EXPECT_EQ(out.flags, 44);
    return out;
}

class PointerDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const MouseRegs out = Call(driver_, 0);
        ASSERT_EQ(out.ax, -1);
    }
    PointerDriver driver_;
};

TEST_F(PointerDriverTest, ResetAnswersPresentWithThreeButtonsHiddenAndCentred) {
    driver_.HostMoved(10, 20);
    Call(driver_, 1);
    Call(driver_, 7, 0, 100, 200);
    Call(driver_, 15, 0, 6, 10);
    const MouseRegs out = Call(driver_, 0, 5, 6, 7);
    EXPECT_EQ(out.ax, -1);
    EXPECT_EQ(out.bx, 3);
    EXPECT_EQ(driver_.Counter(), -1);
    EXPECT_FALSE(driver_.Visible());
    EXPECT_EQ(driver_.X(), 320);
    EXPECT_EQ(driver_.Y(), 240);
    EXPECT_EQ(driver_.MinX(), 0);
    EXPECT_EQ(driver_.MaxX(), 639);
    EXPECT_EQ(driver_.MinY(), 0);
    EXPECT_EQ(driver_.MaxY(), 479);
    EXPECT_EQ(driver_.MickeysX(), 8);
    EXPECT_EQ(driver_.MickeysY(), 16);
    // Status right after the reset reports the centre until the host pointer moves.
    const MouseRegs status = Call(driver_, 3);
    EXPECT_EQ(status.cx, 320);
    EXPECT_EQ(status.dx, 240);
}

TEST_F(PointerDriverTest, ShowAndHideNestAndShowNeverRaisesAboveZero) {
    Call(driver_, 1);
    EXPECT_TRUE(driver_.Visible());
    Call(driver_, 1);  // a second show stays at 0
    EXPECT_EQ(driver_.Counter(), 0);
    Call(driver_, 2);
    Call(driver_, 2);
    EXPECT_EQ(driver_.Counter(), -2);
    Call(driver_, 1);
    EXPECT_FALSE(driver_.Visible());  // hidden twice needs two shows
    Call(driver_, 1);
    EXPECT_TRUE(driver_.Visible());
}

TEST_F(PointerDriverTest, StatusReportsButtonBitsAndThePositionInTheRanges) {
    struct Case {
        int hostButtons;
        int hostX, hostY;
        std::int16_t bx, cx, dx;
    };
    Call(driver_, 7, 0, 0, 630);
    Call(driver_, 8, 0, 0, 470);
    const Case cases[] = {
        {0, 100, 100, 0, 100, 100}, {1, 0, 0, 1, 0, 0},         {2, 639, 479, 2, 630, 470},
        {4, 631, 471, 4, 630, 470}, {7, 630, 470, 7, 630, 470}, {8 | 1, 5, 6, 1, 5, 6},
    };
    for (const Case& c : cases) {
        driver_.HostMoved(c.hostX, c.hostY);
        driver_.SetHostButtons(c.hostButtons);
        const MouseRegs out = Call(driver_, 3, 99, 99, 99);
        EXPECT_EQ(out.ax, 3);
        EXPECT_EQ(out.bx, c.bx) << "buttons " << c.hostButtons;
        EXPECT_EQ(out.cx, c.cx) << "host " << c.hostX;
        EXPECT_EQ(out.dx, c.dx) << "host " << c.hostY;
    }
}

TEST_F(PointerDriverTest, RangesTakeTheSmallerAsMinimumAndClampAtOnce) {
    driver_.HostMoved(600, 400);
    const MouseRegs x = Call(driver_, 7, 0, 500, 100);  // swapped
    EXPECT_EQ(driver_.MinX(), 100);
    EXPECT_EQ(driver_.MaxX(), 500);
    EXPECT_EQ(driver_.X(), 500);  // clamped without waiting for a move
    EXPECT_EQ(x.cx, 500);         // the registers come back as given
    EXPECT_EQ(x.dx, 100);
    Call(driver_, 8, 0, 50, 300);
    EXPECT_EQ(driver_.Y(), 300);
    driver_.HostMoved(0, 0);
    EXPECT_EQ(driver_.X(), 100);
    EXPECT_EQ(driver_.Y(), 50);
    Call(driver_, 7, 0, 200, 200);  // a single column
    EXPECT_EQ(driver_.X(), 200);
}

TEST_F(PointerDriverTest, RatioIsStored) {
    const MouseRegs out = Call(driver_, 15, 3, 6, 10);
    EXPECT_EQ(driver_.MickeysX(), 6);
    EXPECT_EQ(driver_.MickeysY(), 10);
    EXPECT_EQ(out.ax, 15);
    EXPECT_EQ(out.bx, 3);
}

TEST_F(PointerDriverTest, UnknownFunctionsAndOtherInterruptsLeaveEverythingAlone) {
    driver_.HostMoved(50, 60);
    driver_.SetHostButtons(1);
    for (const std::int16_t function : {4, 5, 6, 9, 10, 11, 16, 36, 255, -1, -32768}) {
        const MouseRegs out = Call(driver_, function, 1, 2, 3);
        EXPECT_EQ(out.ax, function);
        EXPECT_EQ(out.bx, 1);
        EXPECT_EQ(out.cx, 2);
        EXPECT_EQ(out.dx, 3);
    }
    for (const std::int16_t interrupt : {0, 16, 50, 52, 0x33 + 256}) {
        const MouseRegs reset = Call(driver_, 0, 1, 2, 3, interrupt);
        EXPECT_EQ(reset.ax, 0) << "interrupt " << interrupt;
        EXPECT_EQ(reset.bx, 1);
        const MouseRegs status = Call(driver_, 3, 7, 8, 9, interrupt);
        EXPECT_EQ(status.bx, 7);
        EXPECT_EQ(status.cx, 8);
        Call(driver_, 1, 0, 0, 0, interrupt);
    }
    EXPECT_EQ(driver_.Counter(), -1);  // no show got through
    EXPECT_EQ(driver_.X(), 50);
}

TEST(PointerDriverFreshTest, BeforeAnyResetTheDriverIsHiddenAndResetAnswersInstalled) {
    PointerDriver driver;
    EXPECT_FALSE(driver.Visible());
    MouseRegs in;
    in.ax = 0;
    MouseRegs out;
    driver.Interrupt(kMouseInterruptNumber, in, out);
    EXPECT_EQ(out.ax, -1) << "installed";
    EXPECT_FALSE(driver.Visible());
}

TEST(PointerDriverFreshTest, HideManyTimesDoesNotOverflow) {
    PointerDriver driver;
    MouseRegs in;
    in.ax = 2;
    MouseRegs out;
    for (int i = 0; i < 70000; ++i) driver.Interrupt(kMouseInterruptNumber, in, out);
    EXPECT_EQ(driver.Counter(), -32768);
    EXPECT_FALSE(driver.Visible());
}

}  // namespace
}  // namespace tvq
