// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The colour model's commands, call by call against the recording screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/mix_state.h"
#include "device/testing/recording_screen.h"
#include "logic/logic_support.h"

namespace tvq {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::PaletteLine;
using testing::TextAttributeLine;
using testing::WriteTextLine;

// Runs ColorMixer's commands on a screen that records the calls it gets, then compares those
// calls, in order, with traces built by helpers, and checks the stored state and the palette. A
// level from 0 to 63 is held as a contribution to one colour number: red as it is, green times
// 256, blue times 65536. Most tests start from Prepare, which sets the levels, selects a channel
// and empties the record, so that what follows belongs to the command under test. The pause tests
// stand apart, with a simulated machine and a mixer of their own.
struct Levels {
    // The order matters to the positional initialisers: {62, 0, 0} is blue 62, not red.
    int blue = 0;
    int green = 0;
    int red = 0;
};

// Anything but 'R' or 'G' counts as blue, here and in the two helpers below, so a mistyped channel
// would pass for blue unnoticed.
int MeterAttribute(char channel) {
    return channel == 'R' ? ATTR_RED_BAR : channel == 'G' ? ATTR_GREEN_BAR : ATTR_BLUE_BAR;
}
// Levels up to 63 keep to a byte of their own, so contributions can be added without carrying into
// each other: blue 10 and green 63 give 655360 + 16128 = 671488.
std::int32_t Contribution(char channel, int level) {
    return channel == 'R' ? level : channel == 'G' ? level * 256 : level * 65536;
}
// Undoes Contribution. The division is exact for whole levels, a stored -1 included: -65536 /
// 65536 is -1.
int LevelOf(const MixState& state, char channel) {
    return channel == 'R'   ? state.redValue
           : channel == 'G' ? state.greenValue / 256
                            : state.blueValue / 65536;
}

class ColorMixerTest : public ::testing::Test {
protected:
    // The clock starts at 1000 s, far from midnight, so the pauses inside commands end after their
    // plain 0.1 s and clock differences cannot wrap.
    ColorMixerTest() {
        screen.SetGraphicsMode();
        screen.SetClock(1000.0);
        mixer.InitMixState();
    }

    // Puts the levels in place without touching the screen, then leaves `channel` selected
    // and forgets the calls made so far.
    void Prepare(Levels levels, const std::string& channel) {
        // StoreLevel writes to whichever channel is selected, so a selection has to come before
        // each store. `channel` is selected last to stay current.
        mixer.SelectChannel("B");
        mixer.StoreLevel(levels.blue);
        mixer.SelectChannel("G");
        mixer.StoreLevel(levels.green);
        mixer.SelectChannel("R");
        mixer.StoreLevel(levels.red);
        mixer.SelectChannel(channel);
        // The four selections above have redrawn the captions; without this their writes would
        // stand in front of the trace a test expects.
        screen.ClearCalls();
    }

    // Leaves out the clock reads, because a pause polls the clock and the number of polls is not
    // what these tests fix. Tests that use screen.Calls() directly allow no clock read either.
    std::vector<std::string> Calls() const { return screen.CallsWithout({"SecondsSinceMidnight"}); }

    // Builds the calls that one raise or lower should make. The numbers come from `after`, so this
    // shows only that the screen agrees with the state; the caller must check the state itself.
    // With blue 17 and red 49, green going from 20 to 21 gives 5376 for the meter and 1114112 +
    // 5376 + 49 = 1119537 for the mix.
    std::vector<std::string> LevelChangeTrace(char channel, bool beep, const MixState& after) {
        std::vector<std::string> trace;
        if (beep) trace.push_back("Beep()");
        trace.push_back(
            PaletteLine(MeterAttribute(channel), Contribution(channel, LevelOf(after, channel))));
        trace.push_back(PaletteLine(ATTR_MIX, after.redValue + after.greenValue + after.blueValue));
        trace.push_back(TextAttributeLine(ATTR_TEXT));
        // A single write covers all three readouts, so the unchanged channels are written again as
        // well.
        trace.push_back(WriteTextLine(28, 6, ReadoutText(after)));
        return trace;
    }

    // Must be declared before the mixer, which is constructed from it: members are built in order
    // of declaration and destroyed in reverse.
    RecordingScreen screen;
    ColorMixer mixer{screen};
};

TEST_F(ColorMixerTest, InitMixStateSelectsRedAtBlackAndDrawsNothing) {
    screen.ClearCalls();
    mixer.InitMixState();
    EXPECT_EQ(mixer.State().selectedChannel, "R");
    EXPECT_EQ(mixer.State().redValue, 0);
    EXPECT_EQ(mixer.State().greenValue, 0);
    EXPECT_EQ(mixer.State().blueValue, 0);
    // Checked on the unfiltered record, so even a read of the clock would fail.
    EXPECT_TRUE(screen.Calls().empty());
}

// One raise or lower from a starting level, for every channel and every limit.
struct StepCase {
    char channel;
    int startLevel;
    bool raise;
    int expectedLevel;
    // Expected only when the level already stands at the limit it is pushed against: 63 raised
    // beeps, 62 raised to 63 does not.
    bool beep;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StepTest : public ColorMixerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsClampsBeepsAndShowsTheMix) {
    const StepCase& c = GetParam();
    Levels levels{17, 33, 49};  // the two other channels must stay as they are
    (c.channel == 'B' ? levels.blue : c.channel == 'G' ? levels.green : levels.red) = c.startLevel;
    Prepare(levels, std::string(1, c.channel));
    // Read after Prepare, so that only the time taken by the command itself is measured.
    const double before = screen.ClockNow();

    if (c.raise) {
        mixer.RaiseLevel();
    } else {
        mixer.LowerLevel();
    }

    const MixState& s = mixer.State();
    EXPECT_EQ(LevelOf(s, c.channel), c.expectedLevel);
    EXPECT_EQ(LevelOf(s, 'B'), c.channel == 'B' ? c.expectedLevel : 17);
    EXPECT_EQ(LevelOf(s, 'G'), c.channel == 'G' ? c.expectedLevel : 33);
    EXPECT_EQ(LevelOf(s, 'R'), c.channel == 'R' ? c.expectedLevel : 49);
    EXPECT_EQ(screen.BeepCount(), c.beep ? 1 : 0);
    // The beep sits between the clamp and the first palette write; everything after it is
    // done also when the level did not move.
    EXPECT_THAT(Calls(), ElementsAreArray(LevelChangeTrace(c.channel, c.beep, s)));
    EXPECT_GE(screen.ClockNow() - before, 0.1);  // the pause was taken
}

// For each channel: pushing against both limits, then the last step onto each limit. The final two
// cases step in mid-range, one up and one down.
INSTANTIATE_TEST_SUITE_P(
    Limits, StepTest,
    ::testing::Values(StepCase{'R', 63, true, 63, true}, StepCase{'G', 63, true, 63, true},
                      StepCase{'B', 63, true, 63, true}, StepCase{'R', 0, false, 0, true},
                      StepCase{'G', 0, false, 0, true}, StepCase{'B', 0, false, 0, true},
                      StepCase{'R', 62, true, 63, false}, StepCase{'G', 62, true, 63, false},
                      StepCase{'B', 62, true, 63, false}, StepCase{'R', 1, false, 0, false},
                      StepCase{'G', 1, false, 0, false}, StepCase{'B', 1, false, 0, false},
                      StepCase{'G', 20, true, 21, false}, StepCase{'B', 20, false, 19, false}));

// The top is 63 * 65536 = 4128768. The first raise reaches it silently; the second leaves the
// value alone and beeps.
TEST_F(ColorMixerTest, BlueClimbsFrom62ToItsLimitThenBeeps) {
    Prepare({62, 0, 0}, "B");
    mixer.RaiseLevel();
    EXPECT_EQ(mixer.State().blueValue, 4128768);
    EXPECT_EQ(screen.BeepCount(), 0);
    mixer.RaiseLevel();
    EXPECT_EQ(mixer.State().blueValue, 4128768);
    EXPECT_EQ(screen.BeepCount(), 1);
    EXPECT_EQ(screen.Screen().PaletteEntry(ATTR_BLUE_BAR), 4128768);
}

// 63 * 256 = 16128, in the state and in the meter's palette entry alike, also after a raise that
// could not move the level.
TEST_F(ColorMixerTest, GreenAtItsLimitHolds16128) {
    Prepare({0, 62, 0}, "G");
    mixer.RaiseLevel();
    mixer.RaiseLevel();
    EXPECT_EQ(mixer.State().greenValue, 16128);
    EXPECT_EQ(screen.Screen().PaletteEntry(ATTR_GREEN_BAR), 16128);
}

// StoreLevel followed by RaiseLevel, as a press on the level rows does it.
struct StoreCase {
    char channel;
    // Runs from -1 to 63. The raise adds one, so -1 is how a press gets to level 0.
    int stored;
    int expectedLevel;
    // True only for a stored 63, where the raise has no room left; a stored 40 becomes 41 without
    // a sound.
    bool beep;
};

class StoreThenRaiseTest : public ColorMixerTest,
                           public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreThenRaiseTest, EndsOneAboveTheStoredLevelAtMost63) {
    const StoreCase& c = GetParam();
    // Three different levels, so that a store landing in the wrong channel shows up in the loop at
    // the end.
    Prepare({5, 6, 7}, std::string(1, c.channel));
    mixer.StoreLevel(c.stored);
    EXPECT_TRUE(screen.Calls().empty()) << "StoreLevel only stores";
    EXPECT_EQ(mixer.State().selectedChannel, std::string(1, c.channel));
    mixer.RaiseLevel();
    EXPECT_EQ(LevelOf(mixer.State(), c.channel), c.expectedLevel);
    EXPECT_EQ(screen.BeepCount(), c.beep ? 1 : 0);
    // StoreLevel left the palette alone, so this entry can only have come from the raise.
    EXPECT_EQ(screen.Screen().PaletteEntry(MeterAttribute(c.channel)),
              Contribution(c.channel, c.expectedLevel));
    for (char other : {'B', 'G', 'R'}) {
        if (other != c.channel) {
            EXPECT_EQ(LevelOf(mixer.State(), other), other == 'B' ? 5 : other == 'G' ? 6 : 7);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StoreThenRaiseTest,
    ::testing::Values(StoreCase{'R', -1, 0, false}, StoreCase{'G', -1, 0, false},
                      StoreCase{'B', -1, 0, false}, StoreCase{'R', 40, 41, false},
                      StoreCase{'G', 40, 41, false}, StoreCase{'B', 40, 41, false},
                      StoreCase{'R', 63, 63, true}, StoreCase{'G', 63, 63, true},
                      StoreCase{'B', 63, 63, true}, StoreCase{'B', 0, 1, false}));

// The negative level is not clamped when stored: blue holds -1 * 65536 and green -1 * 256. The
// second Prepare puts blue back to 0 before green's turn.
TEST_F(ColorMixerTest, StoredMinusOneIsAContributionBelowZeroUntilTheRaise) {
    Prepare({0, 0, 0}, "B");
    mixer.StoreLevel(-1);
    EXPECT_EQ(mixer.State().blueValue, -65536);
    Prepare({0, 0, 0}, "G");
    mixer.StoreLevel(-1);
    EXPECT_EQ(mixer.State().greenValue, -256);
}

// Only the two lowest digits are kept, hence "00" for 256, which is 100 in hexadecimal.
TEST(TwoDigitHexTest, GivesTwoUpperCaseDigits) {
    const std::vector<std::pair<int, std::string>> cases{
        {0, "00"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {63, "3F"}, {255, "FF"}, {256, "00"}};
    for (const auto& [level, expected] : cases) {
        EXPECT_EQ(TwoDigitHex(level), expected) << level;
    }
}

TEST_F(ColorMixerTest, ReadoutStandsOverThePlaceholders) {
    // Levels blue 10, green 63, red 0, reached through the commands themselves.
    Prepare({9, 62, 1}, "B");
    // Every channel starts one step from its target: blue goes from 9 to 10, green from 62 to 63,
    // red from 1 to 0.
    mixer.RaiseLevel();
    mixer.SelectChannel("G");
    mixer.RaiseLevel();
    mixer.SelectChannel("R");
    mixer.LowerLevel();
    screen.ClearCalls();
    mixer.ShowMix();

    EXPECT_THAT(Calls(), ElementsAre(PaletteLine(ATTR_MIX, 10 * 65536 + 63 * 256),
                                     TextAttributeLine(ATTR_TEXT),
                                     WriteTextLine(28, 6, "0A       3F      00")));
    const SoftwareScreen& pixels = screen.Screen();
    // Reads the characters back from the drawn pixels. The text is 19 columns wide from column 6,
    // which puts its digit pairs at columns 6, 15 and 23, as the three reads below confirm one by
    // one.
    EXPECT_EQ(testing::DecodeText(pixels, 28, 6, 19, ATTR_TEXT, testing::kHexAlphabet),
              "0A       3F      00");
    EXPECT_EQ(testing::DecodeText(pixels, 28, 6, 2, ATTR_TEXT, testing::kHexAlphabet), "0A");
    EXPECT_EQ(testing::DecodeText(pixels, 28, 15, 2, ATTR_TEXT, testing::kHexAlphabet), "3F");
    EXPECT_EQ(testing::DecodeText(pixels, 28, 23, 2, ATTR_TEXT, testing::kHexAlphabet), "00");
    EXPECT_EQ(pixels.PaletteEntry(ATTR_MIX), 10 * 65536 + 63 * 256);
}

// Starts once from black and once from mixed levels, since the writes must be the same whether or
// not anything changes. Green is selected beforehand to show that a reset keeps the selection.
TEST_F(ColorMixerTest, ResetProgramsRedBlueGreenThenTheMixAndNeverBeeps) {
    for (const Levels& start : {Levels{0, 0, 0}, Levels{63, 12, 40}}) {
        Prepare(start, "G");
        mixer.ResetColors();
        EXPECT_THAT(
            Calls(),
            ElementsAre(PaletteLine(ATTR_RED_BAR, 0), PaletteLine(ATTR_BLUE_BAR, 0),
                        PaletteLine(ATTR_GREEN_BAR, 0), PaletteLine(ATTR_MIX, 0),
                        TextAttributeLine(ATTR_TEXT), WriteTextLine(28, 6, "00       00      00")));
        EXPECT_EQ(screen.BeepCount(), 0);
        EXPECT_EQ(mixer.State().selectedChannel, "G");
        EXPECT_EQ(mixer.State().redValue + mixer.State().greenValue + mixer.State().blueValue, 0);
    }
}

// The three caption writes for a selection of `channel`, blue first.
std::vector<std::string> CaptionTrace(char channel) {
    // All three captions are rewritten, each right after its own attribute, so the caption
    // selected before returns to the plain colour without anyone having to remember which it was.
    return {TextAttributeLine(channel == 'B' ? ATTR_SELECTED : ATTR_TEXT),
            WriteTextLine(26, 5, "BLUE"),
            TextAttributeLine(channel == 'G' ? ATTR_SELECTED : ATTR_TEXT),
            WriteTextLine(26, 13, "GREEN"),
            TextAttributeLine(channel == 'R' ? ATTR_SELECTED : ATTR_TEXT),
            WriteTextLine(26, 22, "RED")};
}

TEST_F(ColorMixerTest, SelectionRecoloursTheCaptionsAndTouchesNothingElse) {
    Prepare({3, 4, 5}, "R");
    const double clockBefore = screen.ClockNow();
    for (char channel : {'B', 'G', 'R', 'R'}) {  // the last one selects the selected again
        screen.ClearCalls();
        mixer.SelectChannel(std::string(1, channel));
        EXPECT_EQ(mixer.State().selectedChannel, std::string(1, channel));
        // The whole record is compared, so a palette write, a beep or a clock read during a
        // selection would fail here.
        EXPECT_THAT(screen.Calls(), ElementsAreArray(CaptionTrace(channel))) << channel;
    }
    EXPECT_EQ(screen.ClockNow(), clockBefore) << "a selection takes no pause";
    EXPECT_EQ(LevelOf(mixer.State(), 'B'), 3);
    EXPECT_EQ(LevelOf(mixer.State(), 'G'), 4);
    EXPECT_EQ(LevelOf(mixer.State(), 'R'), 5);
}

TEST_F(ColorMixerTest, PointerHooksBracketTheWholeCaptionRedrawOnly) {
    // Notes go into the same record as the screen calls, which is what lets the test see the
    // hooks' place among the caption writes. The channel in the note tells whether the state had
    // changed yet.
    mixer.pointerHideHook = [this] { screen.Note("hide:" + mixer.State().selectedChannel); };
    mixer.pointerShowHook = [this] { screen.Note("show"); };
    Prepare({1, 1, 1}, "R");
    mixer.SelectChannel("G");
    std::vector<std::string> expected{"hide:R"};  // runs before the code changes
    for (const std::string& line : CaptionTrace('G')) expected.push_back(line);
    expected.push_back("show");
    EXPECT_THAT(screen.Calls(), ElementsAreArray(expected));

    screen.ClearCalls();
    mixer.RaiseLevel();
    mixer.LowerLevel();
    mixer.ResetColors();
    for (const std::string& line : screen.Calls()) {
        // The note carries a channel after "hide:", so the start of the line is tested, not the
        // whole of it.
        EXPECT_NE(line.rfind("hide", 0), 0u) << "only a selection hides the pointer";
        EXPECT_NE(line, "show");
    }
}

// A pause against the settable clock: started at `start`, it must end with the clock in
// [endAtLeast, endAtLeast + two clock steps].
struct PauseCase {
    const char* name;
    double start;
    // A time of day, not a duration, so it is smaller than `start` when the pause runs past
    // midnight.
    double endAtLeast;
};

class PauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseTest, WaitsByPollingTheClock) {
    const PauseCase& c = GetParam();
    SimulatedMachine screen;
    ColorMixer mixer(screen);
    screen.SetClock(c.start);
    mixer.Pause(0.1);
    EXPECT_GE(screen.ClockNow(), c.endAtLeast - 0.005);
    // The upper bound is what catches a pause that fails to wait for midnight: from 86398.95 it
    // would end near 86399.05, which passes the check above but not 0.1 + 0.03.
    EXPECT_LE(screen.ClockNow(), c.endAtLeast + 0.03);
}

// The rule turns on where the end would fall: 86398.95 + 0.1 is past 86399, the start of the day's
// last second, while 86398.8 + 0.1 is not. The names become part of the test names, so they must
// be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Clock, PauseTest,
    ::testing::Values(PauseCase{"Noon", 43200.0, 43200.1}, PauseCase{"Morning", 1000.0, 1000.1},
                      // 1.05 s before midnight: the end would fall in the last second of the
                      // day, so the pause waits for midnight and then lasts 0.1 s.
                      PauseCase{"LastSecondAndAHalf", 86398.95, 0.1},
                      PauseCase{"InTheLastSecond", 86399.5, 0.1},
                      // 1.2 s before midnight: its end is still before the last second.
                      PauseCase{"JustBeforeTheRule", 86398.8, 86398.9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvq
