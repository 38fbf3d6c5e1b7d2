// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Quick clicks and held keys: what the machine makes of input that comes faster than the
// program reads it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/machine/host_mouse_driver.h"
#include "device/machine/keyboard_buffer.h"
#include "device/machine/machine_screen.h"
#include "device/testing/simulated_host.h"

namespace tvq {
namespace {

SimulatedHost::Event Down(int bit) {
    return [bit](HostInput& input) { input.ButtonDown(bit); };
}
SimulatedHost::Event Up(int bit) {
    return [bit](HostInput& input) { input.ButtonUp(bit); };
}

// One step of the script: a batch of host events that the next pump delivers, then either a
// status read (function 3) or a pump with no read (the program in its pause).
struct Step {
    std::vector<SimulatedHost::Event> batch;
    bool read = true;
    int expectedButtons = 0;  // what the read reports, when there is one
};

struct TapCase {
    const char* name;
    std::vector<Step> steps;
};

class PointerTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(PointerTapTest, ReportsWhatTheDriverShouldSee) {
    auto owned = std::make_unique<SimulatedHost>();
    SimulatedHost& host = *owned;
    MachineScreen screen(std::move(owned));
    HostMouseDriver driver(screen);
    int stepNumber = 0;
    for (const Step& step : GetParam().steps) {
        ++stepNumber;
        host.QueueBatch(step.batch);
        host.now_ms += 5;  // past the pump interval: the next call pumps
        if (!step.read) {
            screen.Service();
            continue;
        }
        MouseRegs in;
        in.ax = FunctionNumber(MouseFunction::kStatus);
        MouseRegs out;
        driver.Interrupt(kMouseInterruptNumber, in, out);
        EXPECT_EQ(out.bx, step.expectedButtons) << "status read at step " << stepNumber;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, PointerTapTest,
    ::testing::Values(
        // A touchpad tap or synthetic click: press and release in one batch. Seen once.
        TapCase{"TapInOneBatchIsReportedOnce", {{{Down(1), Up(1)}, true, 1}, {{}, true, 0}}},
        // The tap stays until a read reports it, even across pumps without a read.
        TapCase{"TapSurvivesPumpsUntilRead",
                {{{Down(2), Up(2)}, false}, {{}, false}, {{}, true, 2}, {{}, true, 0}}},
        // A press that lasts across polls is sampled as it is: held, then released.
        TapCase{"HeldPressIsSampled",
                {{{Down(1)}, true, 1}, {{}, true, 1}, {{Up(1)}, true, 0}, {{}, true, 0}}},
        // Press and release in different batches, both between two reads (inside the
        // program's pause): not seen, as before.
        TapCase{"PressAndReleaseBetweenReadsIsNotSeen",
                {{{Down(1)}, false}, {{Up(1)}, false}, {{}, true, 0}}},
        // A tap of one button while another is held: both reported, then only the held one.
        TapCase{"TapWhileAnotherButtonIsHeld",
                {{{Down(1)}, true, 1}, {{Down(4), Up(4)}, true, 5}, {{}, true, 1}}},
        // A release, then a new press and release in one batch: the tap is kept.
        TapCase{"ReleaseThenTapInOneBatch",
                {{{Down(1)}, true, 1}, {{Up(1), Down(1), Up(1)}, true, 1}, {{}, true, 0}}}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// A tap is reported where it was let go, though the pointer moved on in the same batch (a
// click on one place, then a move over EXIT TO DOS before the program looked); the next read
// finds the pointer where it went.
TEST(PointerTapPlaceTest, TapIsReportedWhereItWasMade) {
    auto owned = std::make_unique<SimulatedHost>();
    SimulatedHost& host = *owned;
    MachineScreen screen(std::move(owned));
    HostMouseDriver driver(screen);
    const auto moveTo = [](int x, int y) -> SimulatedHost::Event {
        return [x, y](HostInput& input) { input.PointerMoved(x, y); };
    };
    host.QueueBatch({moveTo(400, 100), Down(1), Up(1), moveTo(520, 420)});
    host.now_ms += 5;
    MouseRegs in;
    in.ax = FunctionNumber(MouseFunction::kStatus);
    MouseRegs out;
    driver.Interrupt(kMouseInterruptNumber, in, out);
    EXPECT_EQ(out.bx, 1);
    EXPECT_EQ(out.cx, 400);
    EXPECT_EQ(out.dx, 100);
    host.now_ms += 5;
    driver.Interrupt(kMouseInterruptNumber, in, out);
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.cx, 520);
    EXPECT_EQ(out.dx, 420);
}

// A key held from 0 for hold_ms, read by a program that takes one key every period_ms
// (its 0.1 s pause plus its work); the buffer ticks every millisecond.
struct HeldKey {
    int keysReadWhileHeld = 0;
    int keysReadAfterRelease = 0;
};
HeldKey HoldAndRead(std::uint64_t hold_ms, std::uint64_t period_ms, bool withdraw) {
    KeyboardBuffer keys;
    HeldKey result;
    keys.Press(82, std::string("\0H", 2), 0);
    std::uint64_t nextRead_ms = 0;
    for (std::uint64_t t = 0; t < hold_ms + 5000; ++t) {
        if (t == hold_ms) {
            if (withdraw) keys.WithdrawRepeat(82);
            keys.Release(82);
        }
        keys.Tick(t);
        if (t < nextRead_ms) continue;
        if (keys.Pop().empty()) continue;
        nextRead_ms = t + period_ms;
        ++(t < hold_ms ? result.keysReadWhileHeld : result.keysReadAfterRelease);
    }
    return result;
}

TEST(HeldKeyTest, StopsWithinOneStepOfReleaseAtAnyHoldLengthAndReaderPace) {
    for (const std::uint64_t hold_ms : {700u, 1500u, 5000u, 60000u}) {
        for (const std::uint64_t period_ms : {102u, 150u, 250u}) {
            const HeldKey held = HoldAndRead(hold_ms, period_ms, false);
            EXPECT_LE(held.keysReadAfterRelease, 1)
                << "held " << hold_ms << " ms, one key per " << period_ms << " ms";
            // As the keyboard releases a key: the repeat not yet taken is withdrawn too.
            EXPECT_EQ(HoldAndRead(hold_ms, period_ms, true).keysReadAfterRelease, 0)
                << "held " << hold_ms << " ms, one key per " << period_ms << " ms";
            // It still steps at the reader's own pace while held: a skipped repeat costs at
            // most one repeat period (92 ms) on top of the reader's period.
            const double minimum = 1.0 + static_cast<double>(hold_ms - 500) / (period_ms + 92);
            EXPECT_GE(held.keysReadWhileHeld, static_cast<int>(minimum))
                << "held " << hold_ms << " ms, one key per " << period_ms << " ms";
        }
    }
}

TEST(HeldKeyTest, SeparatePressesStillQueueWhileARepeatWaits) {
    KeyboardBuffer keys;
    keys.Press(82, "u", 0);
    keys.Tick(600);  // one repeat waits unread
    for (int i = 0; i < 20; ++i) {
        keys.Press(i, std::string(1, static_cast<char>('a' + i)), 600);
        keys.Release(i);
    }
    EXPECT_EQ(keys.Size(), KeyboardBuffer::kCapacity);
    // Reading the repeat of "u" frees the way for the next repeat of a new hold.
    while (!keys.Empty()) keys.Pop();
    keys.Press(82, "u", 1000);
    keys.Tick(1500);
    keys.Tick(1600);  // the repeat at 1500 still waits: 1592 is not queued
    EXPECT_EQ(keys.Size(), 2u);
    keys.Pop();
    keys.Pop();
    keys.Tick(1700);  // 1683 is due and nothing waits
    EXPECT_EQ(keys.Pop(), "u");
}

TEST(HeldKeyTest, ReleaseWithdrawsOnlyTheNewestUnreadRepeatOfThatKey) {
    KeyboardBuffer keys;
    keys.Press(82, "u", 0);
    keys.Tick(500);
    keys.WithdrawRepeat(81);  // another key: nothing
    EXPECT_EQ(keys.Size(), 2u);
    keys.WithdrawRepeat(82);
    keys.Release(82);
    EXPECT_EQ(keys.Size(), 1u);  // the press stays
    EXPECT_EQ(keys.Pop(), "u");

    // A key typed after the repeat keeps it where it is.
    keys.Press(82, "u", 1000);
    keys.Tick(1500);
    keys.Type("x");
    keys.WithdrawRepeat(82);
    keys.Release(82);
    std::vector<std::string> got;
    for (std::string k = keys.Pop(); !k.empty(); k = keys.Pop()) got.push_back(k);
    EXPECT_EQ(got, (std::vector<std::string>{"u", "u", "x"}));

    // A repeat already taken is not withdrawn twice (the next key stays).
    keys.Press(82, "u", 2000);
    keys.Tick(2500);
    keys.Pop();
    keys.Pop();
    keys.Type("y");
    keys.WithdrawRepeat(82);
    EXPECT_EQ(keys.Pop(), "y");
}

}  // namespace
}  // namespace tvq
