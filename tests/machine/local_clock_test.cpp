// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The time of day's single-precision form near midnight.
#include "device/machine/local_clock.h"

#include <gtest/gtest.h>

namespace tvq {
namespace {

TEST(LocalClockTest, SecondsStayBelowMidnightAndKeepSubSecondPrecision) {
    struct Case {
        double seconds;
        float low;
        float high;
    };
    const Case cases[] = {
        {0.0, 0.0f, 0.0f},
        {0.004, 0.0039f, 0.0041f},
        {43200.125, 43200.125f, 43200.125f},
        {86399.99, 86399.98f, 86399.995f},
        {86399.9999, 86399.98f, 86399.995f},  // rounds to 86400.0f without the clamp
        {86400.0, 86399.98f, 86399.995f},
        {-1.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const float v = ToSecondsSinceMidnight(c.seconds);
        EXPECT_GE(v, c.low) << c.seconds;
        EXPECT_LE(v, c.high) << c.seconds;
        EXPECT_LT(v, 86400.0f) << c.seconds;
    }
    // Precision finer than a hundredth in the afternoon (the 0.1 s pause needs +-5 ms).
    EXPECT_NE(ToSecondsSinceMidnight(50000.000), ToSecondsSinceMidnight(50000.004));
}

}  // namespace
}  // namespace tvq
