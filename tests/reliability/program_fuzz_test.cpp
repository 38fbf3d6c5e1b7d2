// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Random events through the real program on the headless machine, against a model of its own.
#include "reliability/program_fuzz.h"

#include <gtest/gtest.h>

namespace tvq::fuzz {
namespace {

TEST(ProgramFuzzTest, FixedSeedRunKeepsEveryInvariant) {
    Stats stats;
    EXPECT_EQ(RunRandom(10000, 20261222, &stats), "");
    // The run reached what it is meant to reach.
    EXPECT_EQ(stats.events, 10000u);
    EXPECT_GT(stats.runs, 10u) << "E and EXIT";
    EXPECT_GT(stats.levelChanges, 1000u);
    EXPECT_GT(stats.beeps, 50u) << "the limits";
    EXPECT_GT(stats.midnightPauses, 50u);
}

// E and EXIT end a run as the model expects, and the next run starts afresh.
TEST(ProgramFuzzTest, EAndExitEndARunAndTheNextOneStarts) {
    ProgramFuzzer fuzzer;
    Event up;
    up.key = std::string("\0H", 2);
    ASSERT_EQ(fuzzer.Step(up), "");
    Event noKey;  // no key, no button: nothing happens
    ASSERT_EQ(fuzzer.Step(noKey), "");
    Event e;
    e.key = "e";
    ASSERT_EQ(fuzzer.Step(e), "");  // a fresh run starts
    Event pressExit;
    pressExit.buttons = 2;
    pressExit.x = 441;
    pressExit.y = 420;
    ASSERT_EQ(fuzzer.Step(pressExit), "");
    EXPECT_EQ(fuzzer.GetStats().runs, 3u);
}

}  // namespace
}  // namespace tvq::fuzz
