#pragma once

#include <ctime>

namespace tvq {

// The wall clock as the program reads it: local time of day in seconds, with the full
// sub-second precision of the realtime clock.
class LocalClock {
public:
    // Seconds since local midnight, 0 <= value < 86400 (a leap second counts as the day's
    // last).
    double SecondsOfDay();

private:
    // localtime_r is looked up once per whole second; the fraction comes from the clock.
    std::time_t cachedSecond_ = -1;
    double cachedSecondOfDay_ = 0.0;
};

// The single-precision form the program gets. Near midnight the float nearest a time just
// before 86400 can be 86400 itself; it is kept below, so the day never shows 86400.
float ToSecondsSinceMidnight(double secondsOfDay);

}  // namespace tvq
