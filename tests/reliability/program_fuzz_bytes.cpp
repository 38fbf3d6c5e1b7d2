// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// A coverage-guided fuzz target (libFuzzer, Debian's clang): raw bytes become keys, pointer
// states and clock readings, fed through the program on the headless machine and checked
// against its model after every event. A broken invariant aborts with what broke.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reliability/program_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tvq::fuzz::ProgramFuzzer fuzzer(64);
    while (size > 0) {
        const std::string failure = fuzzer.Step(tvq::fuzz::EventFromBytes(data, size));
        if (!failure.empty()) {
            std::fprintf(stderr, "program_fuzz_bytes: %s\n", failure.c_str());
            std::abort();
        }
    }
    const std::string failure = fuzzer.CheckWholeScreen();
    if (!failure.empty()) {
        std::fprintf(stderr, "program_fuzz_bytes: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
