// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// program_fuzz EVENTS [SEED]: random events through the program against its model; prints
// what the run covered and ends with status 1 at the first broken invariant.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reliability/program_fuzz.h"

int main(int argc, char** argv) {
    const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const auto start = std::chrono::steady_clock::now();
    tvq::fuzz::Stats stats;
    const std::string failure = tvq::fuzz::RunRandom(count, seed, &stats);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "program_fuzz: %llu events (seed %llu) in %.1f s: %llu runs, %llu level commands, "
        "%llu beeps, %llu pointer presses, %llu pauses near midnight, %llu whole-screen "
        "checks\n",
        static_cast<unsigned long long>(stats.events), static_cast<unsigned long long>(seed),
        seconds, static_cast<unsigned long long>(stats.runs),
        static_cast<unsigned long long>(stats.levelChanges),
        static_cast<unsigned long long>(stats.beeps),
        static_cast<unsigned long long>(stats.pointerPresses),
        static_cast<unsigned long long>(stats.midnightPauses),
        static_cast<unsigned long long>(stats.fullScreenChecks));
    if (!failure.empty()) {
        std::printf("program_fuzz: FAILED: %s\n", failure.c_str());
        return 1;
    }
    std::printf("program_fuzz: every invariant held\n");
    return 0;
}
