// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/beep_tone.h"

#include <algorithm>

namespace tvq {

BeepTone::BeepTone(int sampleRate_hz)
    : sampleRate_hz_(std::max(1, sampleRate_hz)),
      halfPeriod_samples_(std::max(1, sampleRate_hz_ / (2 * kBeepFrequency_hz))) {}

void BeepTone::Start() {
    const int full =
        static_cast<int>(static_cast<long long>(kBeepDuration_ms) * sampleRate_hz_ / 1000);
    const int pause =
        static_cast<int>(static_cast<long long>(kBeepBreak_ms) * sampleRate_hz_ / 1000);
    if (break_samples_ > 0 || tone_samples_ > 0) {
        // Sounding: cut it, and sound afresh after the break (which a beep during the break
        // does not lengthen).
        if (break_samples_ == 0) break_samples_ = pause;
        tone_samples_ = full - break_samples_;
    } else {
        tone_samples_ = full;
        phase_samples_ = 0;
    }
}

void BeepTone::Fill(std::int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        if (break_samples_ > 0) {
            samples[i] = 0;
            if (--break_samples_ == 0) phase_samples_ = 0;
        } else if (tone_samples_ > 0) {
            samples[i] = phase_samples_ < halfPeriod_samples_
                             ? kBeepAmplitude
                             : static_cast<std::int16_t>(-kBeepAmplitude);
            if (++phase_samples_ >= 2 * halfPeriod_samples_) phase_samples_ = 0;
            --tone_samples_;
        } else {
            samples[i] = 0;
        }
    }
}

void BeepTone::Silence() {
    phase_samples_ = 0;
    break_samples_ = 0;
    tone_samples_ = 0;
}

}  // namespace tvq
