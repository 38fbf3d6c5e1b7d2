// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The time of day under a wall clock that steps (daylight saving, a manual or network
// correction) in the middle of the program's 0.1 s pause.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "color/mix_state.h"
#include "device/machine/local_clock.h"
#include "device/machine/machine_screen.h"
#include "device/testing/simulated_host.h"

namespace tvq {
namespace {

// Once `stepAt_s` of the host's time has passed, the wall clock jumps by `step_s`. A pause
// that outlasts 10 s of it is a stall.
struct WallStep {
    double stepAt_s = 0.0;
    double step_s = 0.0;
    bool stepped = false;
};

double Seconds(std::uint64_t ms) {
    return static_cast<double>(ms) / 1000.0;
}

void StepWallClockDuringWaits(SimulatedHost& host, WallStep& step) {
    const std::uint64_t start_ms = host.now_ms;
    host.onTimePassed = [&host, &step, start_ms](std::uint64_t) {
        if (!step.stepped && Seconds(host.now_ms - start_ms) >= step.stepAt_s) {
            host.wall_s += step.step_s;
            step.stepped = true;
        }
        if (Seconds(host.now_ms - start_ms) > 10.0) throw std::runtime_error("the pause stalled");
    };
}

TEST(ClockStepTest, APauseLastsOneTenthWhateverTheWallClockDoesMeanwhile) {
    struct Case {
        const char* what;
        double start_s;  // local time of day when the program starts
        double step_s;   // the wall clock's jump, 0.05 s into the pause
        double low_s;
        double high_s;
    };
    const Case cases[] = {
        {"end of daylight saving", 7200.5, -3600.0, 0.092, 0.108},
        {"start of daylight saving", 7200.5, 3600.0, 0.092, 0.108},
        {"a small network correction back", 50000.25, -0.5, 0.092, 0.108},
        {"a manual step back over midnight", 300.0, -600.0, 0.092, 0.108},
        {"a manual step forward past midnight", 86000.0, 500.0, 0.092, 0.108},
        // Near 86400 a float reads to 1/128 s, hence the margins. No step: the pause runs into
        // midnight, then 0.1 s on from 0, as the program waits; the read that sees midnight and
        // the one that sees the end may each come one of the machine's polling sleeps late.
        {"the last second of the day", 86398.95, 0.0, 1.149,
         1.153 + 2 * WaitPolicy::kClockPollSleep_ms / 1000.0},
    };
    for (const Case& c : cases) {
        auto host = std::make_unique<SimulatedHost>();
        SimulatedHost& simulated = *host;
        simulated.wall_s = c.start_s;
        MachineScreen screen(std::move(host));
        ColorMixer mixer(screen);
        WallStep step{0.05, c.step_s};
        StepWallClockDuringWaits(simulated, step);
        const std::uint64_t before_ms = simulated.now_ms;
        ASSERT_NO_THROW(mixer.Pause(kStepPauseSeconds)) << c.what;
        const double took_s = Seconds(simulated.now_ms - before_ms);
        EXPECT_TRUE(c.step_s == 0.0 || step.stepped) << c.what;
        EXPECT_GE(took_s, c.low_s) << c.what;
        EXPECT_LE(took_s, c.high_s) << c.what;
    }
}

TEST(ClockStepTest, TheDayWrapsToZeroAndWallStepsAreNotSeen) {
    SimulatedHost host;
    host.wall_s = 86399.9;
    LocalClock local;
    local.Start(host.LocalSecondsOfDay(), host.now_ms);
    EXPECT_NEAR(local.SecondsOfDay(host.now_ms), 86399.9, 1e-6);
    host.Sleep(50);
    EXPECT_NEAR(local.SecondsOfDay(host.now_ms), 86399.95, 1e-6);
    host.Sleep(100);
    EXPECT_NEAR(local.SecondsOfDay(host.now_ms), 0.05, 1e-6) << "past midnight, from 0";
    host.wall_s -= 3600.0;
    EXPECT_NEAR(local.SecondsOfDay(host.now_ms), 0.05, 1e-6) << "a wall step is not followed";
    host.Sleep(86'400'000);
    EXPECT_NEAR(local.SecondsOfDay(host.now_ms), 0.05, 1e-6) << "a day later";
    for (int i = 0; i < 1000; ++i) {
        host.Sleep(86'401);
        const double seconds = local.SecondsOfDay(host.now_ms);
        ASSERT_GE(seconds, 0.0);
        ASSERT_LT(seconds, 86400.0);
    }
}

}  // namespace
}  // namespace tvq
