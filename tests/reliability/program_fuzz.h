// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Random events through the real program on the headless machine, checked after every event
// against a model of its own: levels, selection, palette, readout, captions, beeps, the end of
// the run, and that nothing outside the captions and the readout is ever drawn again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace tvq::fuzz {

// One pass of the main loop's input: the key that waits (an empty key lets the pointer be
// polled), the mouse driver's status and, sometimes, a new clock reading.
struct Event {
    std::string key;
    std::int16_t buttons = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool setClock = false;
    double clock_s = 0.0;       // seconds since midnight
    double clockStep_s = 0.01;  // how far each clock read advances
};

// A random event: bytes 0..255 alone or after a zero byte, the command keys, longer strings,
// the empty key with random buttons and positions across and beyond the screen, clock readings
// anywhere in the day and in the last second before midnight.
Event RandomEvent(std::mt19937_64& random);
// An event decoded from raw bytes (for a coverage-guided fuzzer); consumes at least one byte
// while any are left.
Event EventFromBytes(const std::uint8_t*& data, std::size_t& size);

struct Stats {
    std::uint64_t events = 0;
    std::uint64_t runs = 1;  // program starts (E and EXIT end a run; the next one starts)
    std::uint64_t levelChanges = 0;
    std::uint64_t beeps = 0;
    std::uint64_t pointerPresses = 0;
    std::uint64_t midnightPauses = 0;
    std::uint64_t fullScreenChecks = 0;
};

class ProgramFuzzer {
public:
    // Every `fullCheckInterval` events the whole screen is compared with the start-up picture.
    explicit ProgramFuzzer(int fullCheckInterval = 4096);
    ~ProgramFuzzer();
    ProgramFuzzer(const ProgramFuzzer&) = delete;
    ProgramFuzzer& operator=(const ProgramFuzzer&) = delete;

    // Runs one event; returns "" when every invariant holds, else what broke.
    std::string Step(const Event& event);
    // Compares the whole screen now; "" when it is as it should be.
    std::string CheckWholeScreen();
    const Stats& GetStats() const { return stats_; }

private:
    struct Run;
    std::unique_ptr<Run> run_;
    Stats stats_{};
    int fullCheckInterval_;
};

// Runs `count` random events from `seed`; returns "" or the first failure, with its event.
std::string RunRandom(std::uint64_t count, std::uint64_t seed, Stats* stats = nullptr);

}  // namespace tvq::fuzz
