// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// The time of day as the program reads it. The host's local time of day is taken once, at
// Start; from then on the clock advances with the host's steady clock and wraps to 0 at
// 86400. A step of the wall clock (the end of daylight saving, a manual or network
// correction) is not seen, so it can neither stall nor cut short a wait that polls this clock.
class LocalClock {
public:
    // The day stands at `localSecondsOfDay` (clamped into 0..86400) when the steady clock
    // reads `now_ms`.
    void Start(double localSecondsOfDay, std::uint64_t now_ms);
    bool Started() const { return started_; }

    // Seconds since local midnight at the steady reading `now_ms`, 0 <= value < 86400. A
    // reading older than Start counts as Start.
    double SecondsOfDay(std::uint64_t now_ms) const;

private:
    bool started_ = false;
    double startOfDay_s_ = 0.0;
    std::uint64_t start_ms_ = 0;
};

// The single-precision form the program gets. Near midnight the float nearest a time just
// before 86400 can be 86400 itself; it is kept below, so the day never shows 86400.
float ToSecondsSinceMidnight(double secondsOfDay);

}  // namespace tvq
