#include "device/machine/local_clock.h"

#include <algorithm>
#include <cmath>

namespace tvq {

double LocalClock::SecondsOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cachedSecond_) {
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        cachedSecond_ = now.tv_sec;
        cachedSecondOfDay_ =
            std::min(86399, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    }
    return cachedSecondOfDay_ + static_cast<double>(now.tv_nsec) * 1e-9;
}

float ToSecondsSinceMidnight(double secondsOfDay) {
    constexpr float kDay = 86400.0f;
    const float value = static_cast<float>(std::clamp(secondsOfDay, 0.0, 86400.0));
    return value < kDay ? value : std::nextafter(kDay, 0.0f);
}

}  // namespace tvq
