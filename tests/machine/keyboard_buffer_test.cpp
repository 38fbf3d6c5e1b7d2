// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The type-ahead buffer and the typematic repeat, on a clock the test drives.
#include "device/machine/keyboard_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvq {
namespace {

constexpr int kUp = 82;  // any stable physical key ids
constexpr int kDown = 81;

std::vector<std::string> Drain(KeyboardBuffer& keys) {
    std::vector<std::string> out;
    for (std::string k = keys.Pop(); !k.empty(); k = keys.Pop()) out.push_back(k);
    return out;
}

// Holds a key from 0 ms, ticking every millisecond and taking each key at once; returns the
// times at which keys appeared.
std::vector<std::uint64_t> KeyTimesWhileHeld(KeyboardBuffer& keys, std::uint64_t hold_ms) {
    std::vector<std::uint64_t> times;
    keys.Press(kUp, std::string("\0H", 2), 0);
    for (std::uint64_t t = 0; t <= hold_ms; ++t) {
        keys.Tick(t);
        while (!keys.Pop().empty()) times.push_back(t);
    }
    return times;
}

TEST(KeyboardBufferTest, KeepsOrderAndDropsTheSixteenthKey) {
    KeyboardBuffer keys;
    for (int i = 0; i < 16; ++i) {
        keys.Press(i, std::string(1, static_cast<char>('a' + i)), 0);
        keys.Release(i);
    }
    EXPECT_EQ(keys.Size(), 15u);
    const std::vector<std::string> got = Drain(keys);
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.front(), "a");
    EXPECT_EQ(got.back(), "o");  // 'p', the 16th, was dropped
    EXPECT_EQ(keys.Pop(), "");
    // Room again after draining: the ring wraps correctly.
    keys.Press(1, "x", 0);
    keys.Press(2, std::string("\0P", 2), 0);
    EXPECT_EQ(Drain(keys), (std::vector<std::string>{"x", std::string("\0P", 2)}));
}

TEST(KeyboardBufferTest, FirstRepeatAfterHalfASecondThenElevenPerSecondAndAHalf) {
    KeyboardBuffer keys;
    const std::vector<std::uint64_t> times = KeyTimesWhileHeld(keys, 1500);
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(times[0], 0u);    // the press itself
    EXPECT_EQ(times[1], 500u);  // first repeat
    for (std::size_t i = 2; i < times.size(); ++i) {
        const std::uint64_t gap = times[i] - times[i - 1];
        EXPECT_TRUE(gap == 91 || gap == 92) << "gap " << gap << " before repeat " << i;
    }
    // 10.9 per second: the tenth repeat after the first is due 917.4 ms after it.
    ASSERT_GE(times.size(), 12u);
    EXPECT_EQ(times[11], 1418u);
    EXPECT_EQ(times.size(), 1u + 1u + 10u);  // press + repeats from 500 to 1418 ms
}

TEST(KeyboardBufferTest, ReleaseStopsTheRepeatAndOnlyTheLatestKeyRepeats) {
    KeyboardBuffer keys;
    keys.Press(kUp, "u", 0);
    keys.Tick(600);
    keys.Press(kDown, "d", 600);  // pressed while Up is held: Up stops repeating
    keys.Tick(1000);
    keys.Release(kUp);  // releasing the older key does not stop the newer one
    keys.Tick(1200);
    keys.Release(kDown);
    keys.Tick(5000);
    // u: the press and the repeat at 500 (the one at 592 finds it unread); d: the press at
    // 600 and the repeat at 1100 (1192 finds it unread); nothing after the release at 1200.
    EXPECT_EQ(Drain(keys), (std::vector<std::string>{"u", "u", "d", "d"}));
}

TEST(KeyboardBufferTest, TextBoundAfterThePressRepeatsAndStrayBindsAreIgnored) {
    KeyboardBuffer keys;
    keys.Press(kUp, "", 0);  // an ordinary key whose character comes from a later text event
    EXPECT_TRUE(keys.Empty());
    keys.Bind(kDown, "x");  // not the key just pressed
    keys.Bind(kUp, "\x82");
    keys.Bind(kUp, "y");  // already bound
    keys.Tick(500);
    keys.Release(kUp);
    EXPECT_EQ(Drain(keys), (std::vector<std::string>{"\x82", "\x82"}));

    // A press that types nothing (a modifier) stops the previous key's repeat.
    keys.Press(kUp, "u", 0);
    keys.Press(kDown, "", 100);
    keys.Tick(2000);
    EXPECT_EQ(Drain(keys), (std::vector<std::string>{"u"}));
}

TEST(KeyboardBufferTest, AHeldKeyStopsWithinOneAndAHalfSecondsOfRelease) {
    // A program slower than the repeat (one key per 0.2 s) while the key is held for 5 s, so
    // the buffer fills; after the release it takes a key per 0.1 s step.
    KeyboardBuffer keys;
    keys.Press(kUp, std::string("\0H", 2), 0);
    std::uint64_t t = 0;
    for (; t < 5000; t += 200) {
        keys.Tick(t);
        keys.Pop();
    }
    keys.Release(kUp);
    keys.Tick(t);
    EXPECT_LE(keys.Size(), 1u);  // no backlog: at most the one repeat not yet taken
    std::uint64_t lastKey_ms = t;
    for (; t < 10000; t += 100) {
        keys.Tick(t);
        if (!keys.Pop().empty()) lastKey_ms = t;
    }
    EXPECT_LE(lastKey_ms - 5000, 1500u);
}

TEST(KeyboardBufferTest, ALongGapBetweenTicksQueuesAtMostAFullBuffer) {
    KeyboardBuffer keys;
    keys.Press(kUp, "u", 0);
    keys.Tick(1000u * 3600u);    // an hour without a tick
    EXPECT_EQ(keys.Size(), 2u);  // the press and one repeat
    Drain(keys);
    keys.Tick(1000u * 3600u + 50);  // and the schedule goes on from there, not from zero
    EXPECT_LE(keys.Size(), 1u);
}

}  // namespace
}  // namespace tvq
