#pragma once

#include <ctime>

namespace tvq {

// Where the clock's readings come from: the local time of day, and a steady clock that only
// ever moves forward at the rate of real time.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Seconds since local midnight by the wall clock, 0 <= value < 86400.
    virtual double LocalSecondsOfDay() = 0;
    // Seconds of a steady clock from an arbitrary origin; never goes back, never jumps.
    virtual double Steady_s() = 0;
};

// The system's clocks: local time from the realtime clock, the steady clock of the C++ library.
class SystemClockSource final : public ClockSource {
public:
    double LocalSecondsOfDay() override;
    double Steady_s() override;
};

// The time of day as the program reads it. Local time is read once, when the clock is made;
// from then on the clock advances with the steady clock and wraps to 0 at 86400. A step of the
// wall clock (the end of daylight saving, a manual or network correction) is not seen, so it
// can neither stall nor cut short a wait that polls this clock.
class LocalClock {
public:
    LocalClock();  // over the system's clocks
    // Over `source`, which must outlive the clock.
    explicit LocalClock(ClockSource& source);

    // Seconds since local midnight, 0 <= value < 86400, with the steady clock's precision.
    double SecondsOfDay();

private:
    ClockSource* source_;
    double startOfDay_s_ = 0.0;
    double startSteady_s_ = 0.0;
};

// The single-precision form the program gets. Near midnight the float nearest a time just
// before 86400 can be 86400 itself; it is kept below, so the day never shows 86400.
float ToSecondsSinceMidnight(double secondsOfDay);

}  // namespace tvq
