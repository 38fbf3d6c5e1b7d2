// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The waiting rule on its own: what the calls since the last wait were decides how long an
// idle poll waits and how long a clock read sleeps.
#include "device/machine/wait_policy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tvq {
namespace {

// Feeds WaitPolicy hand-written sequences of machine calls and checks the milliseconds it returns,
// with no host, screen or real clock involved. Called records what the program did, PointerInput
// and ButtonsReported mark pointer news as arrived and as delivered, and IdleWait_ms and
// ClockSleep_ms turn that state into a wait. Order matters: the calls of a pass must be recorded
// before the wait is asked for, and an idle wait starts the record afresh. Time is passed in as a
// number, so the tests are exact and do not sleep.
constexpr std::uint64_t kNow_ms = 10'000;

using Call = MachineCall;

TEST(WaitPolicyTest, AnIdlePollWaitsAsLongAsWhatWasCalledAndWhatFallsDueAllow) {
    struct Case {
        const char* what;
        std::vector<Call> calls;  // since the pass before, which waited
        bool buttonHeld;
        bool pointerUnreported;
        int hostLimit_ms;
        std::uint64_t due_ms;
        int expected_ms;
    };
    // The nearest limit wins: with a host bound of 16 and something due in 5 ms the wait is 5, and
    // with something due now it is 0. A due time far ahead is cut to 86'400'000 ms, which is 24
    // hours. A held button shortens the wait to 1 ms only if the pass did more than poll keys and
    // read the mouse; the row with nothing but those waits without a bound. Pointer input not yet
    // reported gives 1 ms even with no button held.
    const Case cases[] = {
        {"idle, a host that polls", {Call::kKeyPoll}, false, false, 16, kNever_ms, 16},
        {"idle, a host woken by events alone",
         {Call::kKeyPoll},
         false,
         false,
         kNoWaitLimit,
         kNever_ms,
         kNoWaitLimit},
        {"something falls due first", {Call::kKeyPoll}, false, false, 16, kNow_ms + 5, 5},
        {"something due without a host bound",
         {Call::kKeyPoll},
         false,
         false,
         kNoWaitLimit,
         kNow_ms + 40,
         40},
        {"something already due: no wait", {Call::kKeyPoll}, false, false, 16, kNow_ms, 0},
        {"a bound beyond a day is none",
         {Call::kKeyPoll},
         false,
         false,
         kNoWaitLimit,
         kNow_ms + 200'000'000,
         86'400'000},
        {"a held button after a drawing pass",
         {Call::kWork, Call::kKeyPoll},
         true,
         false,
         kNoWaitLimit,
         kNever_ms,
         1},
        {"a held button after a pass that moved the arrow",
         {Call::kMouseRead, Call::kMouseChange, Call::kKeyPoll},
         true,
         false,
         kNoWaitLimit,
         kNever_ms,
         1},
        {"a held button after a pause",
         {Call::kClockRead, Call::kClockRead, Call::kKeyPoll},
         true,
         false,
         kNoWaitLimit,
         kNever_ms,
         1},
        {"a held button after polls and mouse reads only",
         {Call::kMouseRead, Call::kKeyPoll, Call::kMouseRead, Call::kKeyPoll},
         true,
         false,
         kNoWaitLimit,
         kNever_ms,
         kNoWaitLimit},
        {"pointer input the driver has not reported",
         {Call::kKeyPoll},
         false,
         true,
         kNoWaitLimit,
         kNever_ms,
         1},
    };
    for (const Case& c : cases) {
        WaitPolicy policy;
        // The pass before: it did work and waited, so only this pass's calls count.
        policy.Called(Call::kWork);
        // This wait closes the earlier pass. If its kWork still counted, the row with a held
        // button and only polls and mouse reads would give 1 instead of no bound.
        policy.IdleWait_ms(kNow_ms - 20, false, 16, kNever_ms);
        // Comes after the closing wait, so that the input belongs to the pass under test.
        if (c.pointerUnreported) policy.PointerInput();
        for (Call call : c.calls) policy.Called(call);
        EXPECT_EQ(policy.IdleWait_ms(kNow_ms, c.buttonHeld, c.hostLimit_ms, c.due_ms),
                  c.expected_ms)
            << c.what;
    }
}

// The status read is played as two steps, the kMouseRead call and then ButtonsReported. After them
// the same idle poll goes from 1 ms back to no bound.
TEST(WaitPolicyTest, AStatusReadEndsTheShortWaitOfUnreportedPointerInput) {
    WaitPolicy policy;
    policy.PointerInput();
    policy.Called(Call::kKeyPoll);
    EXPECT_EQ(policy.IdleWait_ms(kNow_ms, false, kNoWaitLimit, kNever_ms), 1);
    policy.Called(Call::kMouseRead);
    policy.ButtonsReported();
    policy.Called(Call::kKeyPoll);
    // The time moves on by 1 ms, the wait that the first poll was given.
    EXPECT_EQ(policy.IdleWait_ms(kNow_ms + 1, false, kNoWaitLimit, kNever_ms), kNoWaitLimit);
}

TEST(WaitPolicyTest, AClockReadSleepsLongerOnlyRightAfterAClockRead) {
    struct Case {
        const char* what;
        std::vector<Call> calls;  // the last is the clock read being served
        double secondsOfDay;
        std::uint64_t due_ms;
        int minimum_ms;
        int maximum_ms;
    };
    // A float holding seconds near 72000 steps by 1/128 s, about 7.8 ms, so the row allows up to 9
    // ms. Near 10800 the step is 1/1024 s, under 1 ms, and near 30 it is far smaller, so there the
    // floor decides. A due time goes below the floor: 2 ms ahead gives 2. Something already due
    // still gives 1, not the 0 that an idle poll returns.
    const Case cases[] = {
        {"a first read", {Call::kWork, Call::kClockRead}, 72000.0, kNever_ms, 1, 1},
        {"in a row at 03:00: the floor, not the float's 1 ms",
         {Call::kClockRead, Call::kClockRead},
         10800.0,
         kNever_ms,
         WaitPolicy::kClockPollSleep_ms,
         WaitPolicy::kClockPollSleep_ms},
        {"in a row at 00:00:30",
         {Call::kClockRead, Call::kClockRead},
         30.0,
         kNever_ms,
         WaitPolicy::kClockPollSleep_ms,
         WaitPolicy::kClockPollSleep_ms},
        {"in a row at 20:00: until the value changes, within 1/128 s",
         {Call::kClockRead, Call::kClockRead},
         72000.0,
         kNever_ms,
         WaitPolicy::kClockPollSleep_ms,
         9},
        {"a mouse read in between",
         {Call::kClockRead, Call::kMouseRead, Call::kClockRead},
         10800.0,
         kNever_ms,
         1,
         1},
        {"a drawing call in between",
         {Call::kClockRead, Call::kWork, Call::kClockRead},
         10800.0,
         kNever_ms,
         1,
         1},
        {"a present due in 2 ms cuts it short",
         {Call::kClockRead, Call::kClockRead},
         10800.0,
         kNow_ms + 2,
         2,
         2},
        {"something already due", {Call::kClockRead, Call::kClockRead}, 10800.0, kNow_ms, 1, 1},
    };
    for (const Case& c : cases) {
        WaitPolicy policy;
        // The read being served is recorded too, before the sleep is asked for, so a run of clock
        // reads shows as two kClockRead entries at the end; a single one counts as a first read.
        for (Call call : c.calls) policy.Called(call);
        const int sleep_ms = policy.ClockSleep_ms(kNow_ms, c.secondsOfDay, c.due_ms);
        // Only the 20:00 row leaves a range; in the others minimum and maximum are equal, so the
        // two checks together demand an exact value.
        EXPECT_GE(sleep_ms, c.minimum_ms) << c.what;
        EXPECT_LE(sleep_ms, c.maximum_ms) << c.what;
    }
}

}  // namespace
}  // namespace tvq
