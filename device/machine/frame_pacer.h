// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/machine/host.h"

namespace tvq {

// Decides when a frame is presented: only when the pixels, the palette or the pointer changed
// since the last present (or the host lost its picture), and at most once a display frame.
// A change held back by the frame limit has a deadline, by which a waiting caller must wake.
class FramePacer {
public:
    struct Generations {
        std::uint64_t pixels = 0;
        std::uint64_t palette = 0;
        std::uint64_t pointer = 0;
        bool operator==(const Generations&) const = default;
    };

    void SetFrameInterval_ms(int interval_ms) { interval_ms_ = interval_ms < 1 ? 1 : interval_ms; }
    int FrameInterval_ms() const { return interval_ms_; }

    // The host's picture must be painted again even if nothing changed.
    void ForceRedraw() { forced_ = true; }

    // Something to show: a change since the last present, or a forced redraw.
    bool Pending(const Generations& now) const {
        return forced_ || !presentedOnce_ || now != shown_;
    }
    // Pending and allowed now by the frame limit.
    bool Due(const Generations& now, std::uint64_t now_ms) const {
        return Pending(now) && (!presentedOnce_ || now_ms >= lastPresent_ms_ + interval_ms_);
    }
    // When a pending frame may be shown (now or later); kNever_ms when nothing is pending.
    std::uint64_t Deadline_ms(const Generations& now) const {
        if (!Pending(now)) return kNever_ms;
        return presentedOnce_ ? lastPresent_ms_ + interval_ms_ : 0;
    }
    // A frame showing `shown` was presented at `now_ms`.
    void Presented(const Generations& shown, std::uint64_t now_ms) {
        shown_ = shown;
        lastPresent_ms_ = now_ms;
        presentedOnce_ = true;
        forced_ = false;
        ++presentCount_;
    }
    std::uint64_t PresentCount() const { return presentCount_; }

private:
    Generations shown_{};
    std::uint64_t lastPresent_ms_ = 0;
    std::uint64_t presentCount_ = 0;
    int interval_ms_ = 16;
    bool presentedOnce_ = false;
    bool forced_ = false;
};

}  // namespace tvq
