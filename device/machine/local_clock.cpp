#include "device/machine/local_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tvq {

namespace {

constexpr double kSecondsPerDay = 86400.0;

ClockSource& SystemClock() {
    static SystemClockSource clock;
    return clock;
}

}  // namespace

double SystemClockSource::LocalSecondsOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second (tm_sec 60) counts as the day's last.
    const int second = std::min(86399, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return second + static_cast<double>(now.tv_nsec) * 1e-9;
}

double SystemClockSource::Steady_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LocalClock::LocalClock() : LocalClock(SystemClock()) {}

LocalClock::LocalClock(ClockSource& source) : source_(&source) {
    startOfDay_s_ = std::clamp(source_->LocalSecondsOfDay(), 0.0, kSecondsPerDay);
    startSteady_s_ = source_->Steady_s();
}

double LocalClock::SecondsOfDay() {
    const double elapsed_s = std::max(0.0, source_->Steady_s() - startSteady_s_);
    const double seconds = std::fmod(startOfDay_s_ + elapsed_s, kSecondsPerDay);
    return seconds < kSecondsPerDay ? seconds : 0.0;
}

float ToSecondsSinceMidnight(double secondsOfDay) {
    constexpr float kDay = 86400.0f;
    const float value = static_cast<float>(std::clamp(secondsOfDay, 0.0, 86400.0));
    return value < kDay ? value : std::nextafter(kDay, 0.0f);
}

}  // namespace tvq
