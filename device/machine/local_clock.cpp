// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/local_clock.h"

#include <algorithm>
#include <cmath>

namespace tvq {

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

void LocalClock::Start(double localSecondsOfDay, std::uint64_t now_ms) {
    started_ = true;
    startOfDay_s_ = std::clamp(localSecondsOfDay, 0.0, kSecondsPerDay);
    start_ms_ = now_ms;
}

double LocalClock::SecondsOfDay(std::uint64_t now_ms) const {
    // Unsigned subtraction would wrap to a huge value for an earlier reading.
    const std::uint64_t elapsed_ms = now_ms > start_ms_ ? now_ms - start_ms_ : 0;
    // Whole days first, so that the sum stays exact however long the program runs.
    constexpr std::uint64_t kDay_ms = 86'400'000;
    // From 86399.5, 1000 ms later gives 86400.5, which wraps to 0.5.
    const double seconds = std::fmod(
        startOfDay_s_ + static_cast<double>(elapsed_ms % kDay_ms) / 1000.0, kSecondsPerDay);
    return seconds < kSecondsPerDay ? seconds : 0.0;
}

float ToSecondsSinceMidnight(double secondsOfDay) {
    constexpr float kDay = 86400.0f;
    const float value = static_cast<float>(std::clamp(secondsOfDay, 0.0, 86400.0));
    // 86399.999 rounds to 86400 as a float, so 86399.9921875 is returned.
    return value < kDay ? value : std::nextafter(kDay, 0.0f);
}

}  // namespace tvq
