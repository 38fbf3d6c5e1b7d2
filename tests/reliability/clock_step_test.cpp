// The time of day under a wall clock that steps (daylight saving, a manual or network
// correction) in the middle of the program's 0.1 s pause.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "color/mix_state.h"
#include "device/machine/local_clock.h"
#include "device/machine/machine_screen.h"
#include "device/testing/simulated_host.h"

namespace tvq {
namespace {

// A wall clock and a steady clock that only the test moves.
class SteppingClock final : public ClockSource {
public:
    double LocalSecondsOfDay() override {
        return std::fmod(std::fmod(wall_s, 86400.0) + 86400.0, 86400.0);
    }
    double Steady_s() override { return steady_s; }

    void Advance(double seconds) {
        steady_s += seconds;
        wall_s += seconds;
    }

    double wall_s = 0.0;
    double steady_s = 1000.0;
};

// Once `stepAt_s` of the host's time has passed, the wall clock jumps by `step_s`. A pause
// that outlasts 10 s of it is a stall.
struct WallStep {
    double stepAt_s = 0.0;
    double step_s = 0.0;
    bool stepped = false;
};

void StepWallClockDuringWaits(SimulatedHost& host, SteppingClock& clock, WallStep& step) {
    const double start_s = clock.steady_s;
    host.onTimePassed = [&clock, &step, start_s](std::uint64_t elapsed_ms) {
        clock.Advance(static_cast<double>(elapsed_ms) / 1000.0);
        if (!step.stepped && clock.steady_s - start_s >= step.stepAt_s) {
            clock.wall_s += step.step_s;
            step.stepped = true;
        }
        if (clock.steady_s - start_s > 10.0) throw std::runtime_error("the pause stalled");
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
        // midnight, then 0.1 s on from 0, as the program waits.
        {"the last second of the day", 86398.95, 0.0, 1.149, 1.153},
    };
    for (const Case& c : cases) {
        SteppingClock clock;
        clock.wall_s = c.start_s;
        auto host = std::make_unique<SimulatedHost>();
        SimulatedHost& simulated = *host;
        MachineScreen screen(std::move(host));
        screen.SetClockSource(clock);
        ColorMixer mixer(screen);
        WallStep step{0.05, c.step_s};
        StepWallClockDuringWaits(simulated, clock, step);
        const double before_s = clock.steady_s;
        ASSERT_NO_THROW(mixer.Pause(kStepPauseSeconds)) << c.what;
        const double took_s = clock.steady_s - before_s;
        EXPECT_TRUE(c.step_s == 0.0 || step.stepped) << c.what;
        EXPECT_GE(took_s, c.low_s) << c.what;
        EXPECT_LE(took_s, c.high_s) << c.what;
    }
}

TEST(ClockStepTest, TheDayWrapsToZeroAndWallStepsAreNotSeen) {
    SteppingClock clock;
    clock.wall_s = 86399.9;
    LocalClock local(clock);
    EXPECT_NEAR(local.SecondsOfDay(), 86399.9, 1e-6);
    clock.Advance(0.05);
    EXPECT_NEAR(local.SecondsOfDay(), 86399.95, 1e-6);
    clock.Advance(0.1);
    EXPECT_NEAR(local.SecondsOfDay(), 0.05, 1e-6) << "past midnight, from 0";
    clock.wall_s -= 3600.0;
    EXPECT_NEAR(local.SecondsOfDay(), 0.05, 1e-6) << "a wall step is not followed";
    clock.Advance(86400.0);
    EXPECT_NEAR(local.SecondsOfDay(), 0.05, 1e-6) << "a day later";
    for (int i = 0; i < 1000; ++i) {
        clock.Advance(86.4003);
        const double seconds = local.SecondsOfDay();
        ASSERT_GE(seconds, 0.0);
        ASSERT_LT(seconds, 86400.0);
    }
}

}  // namespace
}  // namespace tvq
