// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The beep's samples: length, pitch, and the break when a beep cuts one short.
#include "device/machine/beep_tone.h"

#include <gtest/gtest.h>

#include <vector>

namespace tvq {
namespace {

constexpr int kRate_hz = 8000;  // 5 samples a half period at 800 Hz
constexpr int kPerMs = kRate_hz / 1000;

// Plays `beepsAt_ms` (one Start at each of those times) and returns 400 ms of samples.
std::vector<std::int16_t> Play(const std::vector<int>& beepsAt_ms) {
    BeepTone tone(kRate_hz);
    std::vector<std::int16_t> out(400 * kPerMs);
    std::size_t next = 0;
    for (int ms = 0; ms < 400; ++ms) {
        for (int at : beepsAt_ms) {
            if (at == ms) tone.Start();
        }
        tone.Fill(&out[next], kPerMs);
        next += kPerMs;
    }
    return out;
}

// [first, last) of the samples that sound, in ms, as runs of sound.
std::vector<std::pair<int, int>> SoundingRuns_ms(const std::vector<std::int16_t>& samples) {
    std::vector<std::pair<int, int>> runs;
    bool sounding = false;
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        const bool now = i < samples.size() && samples[i] != 0;
        if (now && !sounding) runs.push_back({static_cast<int>(i) / kPerMs, 0});
        if (!now && sounding) runs.back().second = static_cast<int>(i) / kPerMs;
        sounding = now;
    }
    return runs;
}

TEST(BeepToneTest, ToneBreakAndFreshTone) {
    struct Case {
        const char* what;
        std::vector<int> beepsAt_ms;
        std::vector<std::pair<int, int>> runs_ms;
    };
    const Case cases[] = {
        {"one beep", {10}, {{10, 210}}},
        {"a beep while one sounds: a break, then 0.2 s from the beep",
         {0, 100},
         {{0, 100}, {115, 300}}},
        {"a beep in the break does not lengthen it", {0, 100, 105}, {{0, 100}, {115, 305}}},
        {"two beeps far apart", {0, 250}, {{0, 200}, {250, 400}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundingRuns_ms(Play(c.beepsAt_ms)), c.runs_ms) << c.what;
    }
}

TEST(BeepToneTest, SquareWaveAt800HzAndSilentAfter) {
    BeepTone tone(kRate_hz);
    tone.Start();
    EXPECT_EQ(tone.RemainingSamples(), 200 * kPerMs);
    std::vector<std::int16_t> samples(20);
    tone.Fill(samples.data(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(samples[i], (i / 5) % 2 == 0 ? kBeepAmplitude : -kBeepAmplitude) << i;
    }
    tone.Silence();
    EXPECT_EQ(tone.RemainingSamples(), 0);
    tone.Fill(samples.data(), 20);
    for (std::int16_t s : samples) EXPECT_EQ(s, 0);
}

}  // namespace
}  // namespace tvq
