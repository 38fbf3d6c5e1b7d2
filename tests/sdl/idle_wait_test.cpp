// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The SDL host's bound on an idle wait: none where every reason to wake is an event, 16 ms
// where SDL polls anyway.
#include "device/sdl/idle_wait.h"

#include <gtest/gtest.h>

#include "device/machine/host.h"

namespace tvq {
namespace {

TEST(IdleWaitTest, NoBoundOnlyWhereEveryReasonToWakeIsAnEvent) {
    const struct {
        const char* driver;
        bool signalsWakeWaits;
        int limit_ms;
    } cases[] = {
        {"x11", true, kNoWaitLimit}, {"wayland", true, kNoWaitLimit},
        {"x11", false, 16},   // a child of fork: no thread turns signals into events
        {"dummy", true, 16},  // SDL's wait polls there anyway
        {"offscreen", true, 16},     {"", true, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlIdleWaitLimit_ms(c.driver, c.signalsWakeWaits), c.limit_ms)
            << c.driver << " signals " << c.signalsWakeWaits;
    }
}

}  // namespace
}  // namespace tvq
