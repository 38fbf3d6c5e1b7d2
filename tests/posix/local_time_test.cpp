// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The desktop's local time of day against the C library's.
#include "device/posix/local_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace tvq {
namespace {

TEST(LocalTimeTest, FollowsLocalTimeWithAFraction) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const double got = PosixLocalSecondsOfDay();
    ASSERT_GE(got, 0.0);
    ASSERT_LT(got, 86400.0);
    // Within two seconds, allowing for midnight between the two reads.
    const double diff = std::fabs(got - expected);
    EXPECT_TRUE(diff < 2.0 || diff > 86398.0) << got << " vs " << expected;

    // Successive reads move forward by sub-second steps, not by whole seconds.
    bool sawFraction = false;
    double previous = PosixLocalSecondsOfDay();
    for (int i = 0; i < 1000 && !sawFraction; ++i) {
        const double next = PosixLocalSecondsOfDay();
        if (next < previous) break;  // midnight
        sawFraction = next - previous > 0.0 && next - previous < 0.5;
        previous = next;
    }
    EXPECT_TRUE(sawFraction);
}

}  // namespace
}  // namespace tvq
