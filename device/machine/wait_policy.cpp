// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/wait_policy.h"

#include <algorithm>
#include <cmath>

#include "device/machine/local_clock.h"

namespace tvq {

void WaitPolicy::Called(MachineCall call) {
    clockReadInARow_ = call == MachineCall::kClockRead && last_ == MachineCall::kClockRead;
    last_ = call;
    if (call != MachineCall::kKeyPoll && call != MachineCall::kMouseRead) workSincePoll_ = true;
}

int WaitPolicy::IdleWait_ms(std::uint64_t now_ms, bool buttonHeld, int hostLimit_ms,
                            std::uint64_t due_ms) {
    const int limit_ms =
        pointerUnreported_ || (buttonHeld && workSincePoll_) ? kButtonHeldWait_ms : hostLimit_ms;
    workSincePoll_ = false;
    std::uint64_t deadline_ms =
        limit_ms < 0 ? kNever_ms : now_ms + static_cast<std::uint64_t>(limit_ms);
    deadline_ms = std::min(deadline_ms, due_ms);
    if (deadline_ms == kNever_ms) return kNoWaitLimit;
    if (deadline_ms <= now_ms) return 0;
    // A wait of more than a day is no different from one without a bound.
    return static_cast<int>(std::min<std::uint64_t>(deadline_ms - now_ms, 86'400'000));
}

int WaitPolicy::ClockSleep_ms(std::uint64_t now_ms, double secondsOfDay,
                              std::uint64_t due_ms) const {
    int sleep_ms = kClockReadSleep_ms;
    if (clockReadInARow_) {
        // The value the program sees changes when the time of day passes the midpoint between
        // its float and the next one.
        const float shown = ToSecondsSinceMidnight(secondsOfDay);
        const double midpoint =
            (static_cast<double>(shown) + static_cast<double>(std::nextafter(shown, 86400.0f))) / 2;
        const double change_ms = std::max(0.0, (midpoint - secondsOfDay) * 1000.0) + 1;
        sleep_ms = static_cast<int>(std::clamp(change_ms, static_cast<double>(kClockPollSleep_ms),
                                               static_cast<double>(kMaxClockSleep_ms)));
    }
    if (due_ms <= now_ms) return 1;
    return static_cast<int>(std::clamp<std::uint64_t>(due_ms - now_ms, 1, sleep_ms));
}

}  // namespace tvq
