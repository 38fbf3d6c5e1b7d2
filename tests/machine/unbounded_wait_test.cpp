// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// A host whose idle wait has no bound (every reason to wake is an event), through the mouse
// driver: a pointer move the machine took while the program was in its pause must not wait
// for another event, or the arrow the driver draws stays where it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/machine/wait_policy.h"
#include "device/testing/machine_screen_probe.h"
#include "device/testing/simulated_host.h"

namespace tvq {
namespace {

MouseRegs Call(HostMouseDriver& driver, MouseFunction function) {
    MouseRegs in;
    in.ax = FunctionNumber(function);
    MouseRegs out;
    driver.Interrupt(kMouseInterruptNumber, in, out);
    return out;
}

class UnboundedWaitTest : public ::testing::Test {
protected:
    UnboundedWaitTest() {
        auto owned = std::make_unique<SimulatedHost>();
        host_ = owned.get();
        host_->idleWaitLimit_ms = kNoWaitLimit;
        screen_ = std::make_unique<MachineScreen>(std::move(owned));
        driver_ = std::make_unique<HostMouseDriver>(*screen_);
        screen_->SetGraphicsMode();
        Call(*driver_, MouseFunction::kReset);
        Call(*driver_, MouseFunction::kShow);
        host_->now_ms += 100;
        Call(*driver_, MouseFunction::kStatus);
    }

    // The program's pass: PollKey, then the driver's status; returns PollKey's wait, or 0.
    int Pass() {
        const std::size_t waitsBefore = host_->waits.size();
        EXPECT_EQ(screen_->PollKey(), "");
        const int wait_ms = host_->waits.size() != waitsBefore ? host_->waits.back() : 0;
        last_ = Call(*driver_, MouseFunction::kStatus);
        return wait_ms;
    }

    SimulatedHost* host_ = nullptr;
    std::unique_ptr<MachineScreen> screen_;
    std::unique_ptr<HostMouseDriver> driver_;
    MouseRegs last_{};
};

TEST_F(UnboundedWaitTest, NothingDueMeansAWaitWithoutABound) {
    EXPECT_EQ(Pass(), kNoWaitLimit);
}

TEST_F(UnboundedWaitTest, APointerMoveDuringThePauseIsReadBeforeTheNextWait) {
    ASSERT_EQ(Pass(), kNoWaitLimit);  // idle: waits for an event
    // The pause: the program reads the clock for 0.1 s, the machine pumps meanwhile and takes
    // a pointer move; no event comes after it.
    host_->At(host_->now_ms + 30, [](HostInput& input) { input.PointerMoved(400, 300); });
    const std::uint64_t pauseEnd_ms = host_->now_ms + 100;
    while (host_->now_ms < pauseEnd_ms) screen_->SecondsSinceMidnight();
    const std::uint64_t framesBefore = MachineScreenProbe::PresentCount(*screen_);

    const int wait_ms = Pass();
    EXPECT_GE(wait_ms, 0) << "PollKey waited for an event with a move still unread";
    EXPECT_LE(wait_ms, WaitPolicy::kButtonHeldWait_ms);
    EXPECT_EQ(last_.cx, 400);
    EXPECT_EQ(last_.dx, 300);
    // The arrow follows at once: the next present shows it there; then the wait is idle again.
    EXPECT_EQ(Pass(), kNoWaitLimit);
    EXPECT_GT(MachineScreenProbe::PresentCount(*screen_), framesBefore);
}

}  // namespace
}  // namespace tvq
