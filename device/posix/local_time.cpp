// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/posix/local_time.h"

#include <time.h>

#include <algorithm>

namespace tvq {

double PosixLocalSecondsOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second (tm_sec 60) counts as the day's last.
    const int second = std::min(86399, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return second + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace tvq
