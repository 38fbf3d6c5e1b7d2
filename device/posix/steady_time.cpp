// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/posix/steady_time.h"

#include <time.h>

#include <cerrno>

namespace tvq {

// Reads the monotonic clock in whole milliseconds and sleeps for a given time.
std::uint64_t PosixSteady_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void PosixSleep(int duration_ms) {
    if (duration_ms <= 0) return;
    timespec pause{duration_ms / 1000, static_cast<long>(duration_ms % 1000) * 1000000L};
    // After an interruption `pause` holds the time left, so the next round sleeps only the rest.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

}  // namespace tvq
