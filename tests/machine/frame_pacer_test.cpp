// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// When a frame is presented: only on a change, at most once a display frame, and a held-back
// change has a deadline that a waiting caller wakes for.
#include "device/machine/frame_pacer.h"

#include <gtest/gtest.h>

namespace tvq {
namespace {

using G = FramePacer::Generations;

TEST(FramePacerTest, TheFirstFrameIsDueAtOnce) {
    FramePacer pacer;
    EXPECT_TRUE(pacer.Due(G{}, 0));
    EXPECT_EQ(pacer.Deadline_ms(G{}), 0u);
}

TEST(FramePacerTest, PresentsOnlyChangesAndAtMostOnceAFrame) {
    struct Case {
        const char* what;
        G now;
        std::uint64_t now_ms;
        bool due;
        std::uint64_t deadline_ms;
    };
    // Presented {1, 1, 1} at 100 ms with a 16 ms frame.
    const Case cases[] = {
        {"nothing changed", {1, 1, 1}, 200, false, kNever_ms},
        {"pixels changed, same frame", {2, 1, 1}, 110, false, 116},
        {"pixels changed, frame over", {2, 1, 1}, 116, true, 116},
        {"palette changed, same frame", {1, 2, 1}, 101, false, 116},
        {"pointer changed, later", {1, 1, 2}, 500, true, 116},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.SetFrameInterval_ms(16);
        pacer.Presented({1, 1, 1}, 100);
        EXPECT_EQ(pacer.Due(c.now, c.now_ms), c.due) << c.what;
        EXPECT_EQ(pacer.Deadline_ms(c.now), c.deadline_ms) << c.what;
    }
}

TEST(FramePacerTest, ARedrawIsForcedWithoutAChangeAndClearedByThePresent) {
    FramePacer pacer;
    pacer.SetFrameInterval_ms(10);
    pacer.Presented({5, 5, 5}, 0);
    EXPECT_FALSE(pacer.Pending({5, 5, 5}));
    pacer.ForceRedraw();  // e.g. the window was exposed
    EXPECT_TRUE(pacer.Due({5, 5, 5}, 10));
    pacer.Presented({5, 5, 5}, 10);
    EXPECT_FALSE(pacer.Pending({5, 5, 5}));
    EXPECT_EQ(pacer.PresentCount(), 2u);
}

TEST(FramePacerTest, AFrameIntervalBelowOneMillisecondCountsAsOne) {
    FramePacer pacer;
    pacer.SetFrameInterval_ms(0);
    EXPECT_EQ(pacer.FrameInterval_ms(), 1);
}

}  // namespace
}  // namespace tvq
