// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// The PC speaker's warning beep: an 800 Hz square wave of 0.2 s. A beep while one sounds (or
// is in its break) is never queued behind it: the tone stops, and after a break of 15 ms of
// silence a fresh tone sounds to 0.2 s from the beep, so a key held at a limit is heard as one
// beep per step and everything is silent 0.2 s after the last beep. Every host sounds it so.
constexpr int kBeepFrequency_hz = 800;
constexpr int kBeepDuration_ms = 200;
constexpr int kBeepBreak_ms = 15;              // between a tone cut short and the fresh one
constexpr std::int16_t kBeepAmplitude = 6000;  // about -15 dBFS: a warning, not a blast

// The beep as 16-bit mono samples at one rate, for a host that writes audio buffers itself.
// Not thread-safe: a host that fills from an audio thread hands Start over to that thread.
class BeepTone {
public:
    explicit BeepTone(int sampleRate_hz);

    // A beep: a fresh tone, or a break and then a fresh tone if one sounds.
    void Start();
    // Writes the next `count` samples (silence once the tone is over).
    void Fill(std::int16_t* samples, int count);
    // Break plus tone still to play.
    int RemainingSamples() const { return break_samples_ + tone_samples_; }
    int SampleRate_hz() const { return sampleRate_hz_; }
    // Stops at once, as if no beep had sounded.
    void Silence();

private:
    int sampleRate_hz_ = 0;
    int halfPeriod_samples_ = 1;
    int phase_samples_ = 0;
    int break_samples_ = 0;
    int tone_samples_ = 0;
};

}  // namespace tvq
