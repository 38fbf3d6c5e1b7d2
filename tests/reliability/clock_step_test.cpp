// The time of day under a wall clock that steps (daylight saving, a manual or network
// correction) in the middle of the program's 0.1 s pause.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "color/mix_state.h"
#include "device/machine/local_clock.h"
#include "device/machine/machine_screen.h"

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

// A host whose sleeps pass the test's time; once `stepAt_s` of it has passed, the wall clock
// jumps by `step_s`. A wait that outlasts 10 s of it is a stall.
class SteppingHost final : public Host {
public:
    explicit SteppingHost(SteppingClock& clock) : clock_(clock) {}

    bool Open(std::string&) override { return true; }
    void PumpEvents(HostInput&) override {}
    void WaitForEvents(int timeout_ms) override { Sleep(timeout_ms); }
    void Sleep(int duration_ms) override {
        clock_.Advance(duration_ms / 1000.0);
        if (!stepped && clock_.steady_s - start_s >= stepAt_s) {
            clock_.wall_s += step_s;
            stepped = true;
        }
        if (clock_.steady_s - start_s > 10.0) throw std::runtime_error("the pause stalled");
    }
    std::uint64_t Now_ms() override { return static_cast<std::uint64_t>(clock_.steady_s * 1000.0); }
    void Present(const std::uint32_t*) override {}
    int FrameInterval_ms() const override { return 16; }
    void Beep() override {}
    std::uint64_t Tick(std::uint64_t) override { return kNever_ms; }
    void HideCursor() override {}
    void SetTitle(std::string_view) override {}
    void CopyToClipboard(std::string_view) override {}
    [[noreturn]] void Exit(int) override { throw std::runtime_error("exit"); }

    void Arm(double stepAt_s_, double stepBy_s) {
        start_s = clock_.steady_s;
        stepAt_s = stepAt_s_;
        step_s = stepBy_s;
        stepped = false;
    }

    double start_s = 0.0;
    double stepAt_s = 0.0;
    double step_s = 0.0;
    bool stepped = false;

private:
    SteppingClock& clock_;
};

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
        auto host = std::make_unique<SteppingHost>(clock);
        SteppingHost& stepping = *host;
        MachineScreen screen(std::move(host));
        screen.SetClockSource(clock);
        ColorMixer mixer(screen);
        stepping.Arm(0.05, c.step_s);
        const double before_s = clock.steady_s;
        ASSERT_NO_THROW(mixer.Pause(kStepPauseSeconds)) << c.what;
        const double took_s = clock.steady_s - before_s;
        EXPECT_TRUE(c.step_s == 0.0 || stepping.stepped) << c.what;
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
