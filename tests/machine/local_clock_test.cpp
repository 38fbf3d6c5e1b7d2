// The wall clock's single-precision form near midnight, and the clock against the system's.
#include "device/machine/local_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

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

TEST(LocalClockTest, FollowsLocalTimeWithAFraction) {
    LocalClock clock;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const double got = clock.SecondsOfDay();
    ASSERT_GE(got, 0.0);
    ASSERT_LT(got, 86400.0);
    // Within two seconds, allowing for midnight between the two reads.
    const double diff = std::fabs(got - expected);
    EXPECT_TRUE(diff < 2.0 || diff > 86398.0) << got << " vs " << expected;

    // Successive reads move forward by sub-second steps, not by whole seconds.
    bool sawFraction = false;
    double previous = clock.SecondsOfDay();
    for (int i = 0; i < 1000 && !sawFraction; ++i) {
        const double next = clock.SecondsOfDay();
        if (next < previous) break;  // midnight
        sawFraction = next - previous > 0.0 && next - previous < 0.5;
        previous = next;
    }
    EXPECT_TRUE(sawFraction);
}

}  // namespace
}  // namespace tvq
