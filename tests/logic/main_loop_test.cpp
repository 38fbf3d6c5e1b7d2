// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The main loop's key dispatch, and a long random run against an independent model.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/startup.h"
#include "device/machine/key_names.h"
#include "device/testing/recording_screen.h"
#include "device/testing/simulated_machine.h"
#include "logic/logic_support.h"

namespace tvq {
namespace {

using ::testing::ElementsAre;

// The outcome a key is expected to have. The three select values share one branch of the test body
// and so do Raise and Lower, while End is handled before the switch because that pass throws.
enum class Action { Ignore, End, Reset, SelectRed, SelectGreen, SelectBlue, Raise, Lower };

// One key and its expected effect. The key is a std::string because extended keys start with a
// zero byte, which would end a C string at once. The name becomes the suffix of the generated test
// name, so it has to be unique and free of spaces and punctuation.
struct KeyCase {
    const char* name;
    std::string key;
    Action action;
};

// The length is passed explicitly so that the leading zero byte is kept: Key("\0H", 2) gives two
// bytes, whereas building a string from the bare literal would give an empty one.
std::string Key(const char* bytes, std::size_t length) {
    return std::string(bytes, length);
}

// Keys are typed by name through the machine's keyboard; a key string no key is named for (a
// lone zero byte, a byte above 127) is handed to the program by the next key poll itself,
// logged as the poll would be.
class DispatchScreen final : public RecordingScreen {
public:
    void Give(const std::string& key) {
        if (ParseKeyChord(key)) {
            QueueKey(key);
        } else {
            untypeable_ = key;
        }
    }
    std::string PollKey() override {
        if (untypeable_.empty()) return RecordingScreen::PollKey();
        std::string key = std::move(untypeable_);
        untypeable_.clear();
        Note("PollKey()=\"" + EscapeBytes(key) + "\"");
        return key;
    }

private:
    std::string untypeable_;
};

class KeyDispatchTest : public ::testing::TestWithParam<KeyCase> {
protected:
    KeyDispatchTest() {
        program.StartUpBeforeMainLoop();
        // Levels blue 20, green 30, red 40 with green selected, so that every action shows.
        for (auto [code, level] : {std::pair{"B", 20}, {"G", 30}, {"R", 40}}) {
            // StoreLevel has no channel argument and writes to the selected channel, so the
            // selection has to come first.
            program.Mixer().SelectChannel(code);
            program.Mixer().StoreLevel(level);
        }
        // The loop leaves red selected. Moving to green gives a selection that differs from the
        // one after start-up.
        program.Mixer().SelectChannel("G");
        // Dropping the log of start-up and of the set-up makes index 0 of the log the key poll of
        // the pass under test, which the index checks in the select branch rely on.
        screen.ClearCalls();
    }

    // The state holds each level already shifted to its place in the palette value: blue times
    // 65536, green times 256, red as it is. Blue level 20 is stored as 1310720, and the division
    // brings back 20.
    int Blue() const { return program.Mixer().State().blueValue / 65536; }
    int Green() const { return program.Mixer().State().greenValue / 256; }
    int Red() const { return program.Mixer().State().redValue; }

    DispatchScreen screen;
    NoMouseDriver noMouse;
    Program program{screen, noMouse};
};

TEST_P(KeyDispatchTest, RunsTheKeysCommand) {
    const KeyCase& c = GetParam();
    screen.Give(c.key);
    if (c.action == Action::End) {
        EXPECT_THROW(program.MainLoopPass(), ProgramEnded);
        EXPECT_EQ(screen.Calls().back(), "EndProgram()");
        return;
    }
    program.MainLoopPass();

    const std::string selected = program.Mixer().State().selectedChannel;
    const std::vector<std::string> calls = screen.CallsWithout({"SecondsSinceMidnight"});
    switch (c.action) {
        case Action::Ignore:
            // Silently: no call beyond the key poll itself.
            EXPECT_THAT(screen.CallsWithout({"PollKey"}), ElementsAre());
            EXPECT_EQ(selected, "G");
            EXPECT_EQ(Blue() * 10000 + Green() * 100 + Red(), 203040);
            break;
        case Action::Reset:
            EXPECT_EQ(Blue() + Green() + Red(), 0);
            EXPECT_EQ(selected, "G");
            break;
        case Action::SelectRed:
        case Action::SelectGreen:
        case Action::SelectBlue: {
            const std::string expected = c.action == Action::SelectRed     ? "R"
                                         : c.action == Action::SelectGreen ? "G"
                                                                           : "B";
            EXPECT_EQ(selected, expected);
            EXPECT_EQ(Blue() * 10000 + Green() * 100 + Red(), 203040);
            ASSERT_EQ(calls.size(), 7u);  // the poll and three caption writes
            EXPECT_EQ(calls[1], testing::TextAttributeLine(expected == "B" ? 4 : 14));
            EXPECT_EQ(calls[3], testing::TextAttributeLine(expected == "G" ? 4 : 14));
            EXPECT_EQ(calls[5], testing::TextAttributeLine(expected == "R" ? 4 : 14));
            break;
        }
        case Action::Raise:
        case Action::Lower:
            EXPECT_EQ(selected, "G");
            EXPECT_EQ(Green(), c.action == Action::Raise ? 31 : 29);
            EXPECT_EQ(Blue(), 20);
            EXPECT_EQ(Red(), 40);
            break;
        case Action::End:
            break;
    }
    EXPECT_EQ(screen.BeepCount(), 0);
    EXPECT_EQ(screen.PendingKeys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDispatchTest,
    ::testing::Values(
        KeyCase{"E", "E", Action::End}, KeyCase{"e", "e", Action::End},
        KeyCase{"Z", "Z", Action::Reset}, KeyCase{"z", "z", Action::Reset},
        KeyCase{"R", "R", Action::SelectRed}, KeyCase{"r", "r", Action::SelectRed},
        KeyCase{"G", "G", Action::SelectGreen}, KeyCase{"g", "g", Action::SelectGreen},
        KeyCase{"B", "B", Action::SelectBlue}, KeyCase{"b", "b", Action::SelectBlue},
        KeyCase{"Up", "Up", Action::Raise}, KeyCase{"Down", "Down", Action::Lower},
        // Upper-casing the whole key string turns Alt+F1 and Alt+F9 ("\0h", "\0p") into Up
        // and Down.
        KeyCase{"AltF1", "Alt+F1", Action::Raise}, KeyCase{"AltF9", "Alt+F9", Action::Lower},
        KeyCase{"Left", "Left", Action::Ignore}, KeyCase{"Right", "Right", Action::Ignore},
        KeyCase{"Home", "Home", Action::Ignore}, KeyCase{"End", "End", Action::Ignore},
        KeyCase{"PageUp", "PageUp", Action::Ignore},
        KeyCase{"PageDown", "PageDown", Action::Ignore}, KeyCase{"F1", "F1", Action::Ignore},
        KeyCase{"F10", "F10", Action::Ignore},
        // Alt+E ("\0\x12") and Ctrl+F8 ("\0e"): letters after the zero byte are scan codes,
        // not commands.
        KeyCase{"AltE", "Alt+E", Action::Ignore},
        KeyCase{"ExtendedLowerE", "Ctrl+F8", Action::Ignore}, KeyCase{"Digit", "1", Action::Ignore},
        KeyCase{"Enter", "Enter", Action::Ignore}, KeyCase{"Escape", "Esc", Action::Ignore},
        KeyCase{"Space", "Space", Action::Ignore}, KeyCase{"OtherLetter", "x", Action::Ignore},
        KeyCase{"ZeroByte", Key("\0", 1), Action::Ignore},
        // A byte above 127 is not a letter to upper-case.
        KeyCase{"HighByte", "\xE9", Action::Ignore}, KeyCase{"LowerH", "h", Action::Ignore},
        KeyCase{"UpperH", "H", Action::Ignore}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainLoopTest, APassWithoutKeyOrMouseCostsOneKeyPoll) {
    RecordingScreen screen;
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    screen.ClearCalls();
    for (int pass = 0; pass < 3; ++pass) program.MainLoopPass();
    EXPECT_THAT(screen.Calls(), ElementsAre("PollKey()=\"\"", "PollKey()=\"\"", "PollKey()=\"\""));
}

TEST(MainLoopTest, KeysTypedAheadAreTakenOnePerPass) {
    SimulatedMachine screen;
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    screen.QueueKeys({"Up", "Up", "b", "Up"});
    program.MainLoopPass();
    EXPECT_EQ(program.Mixer().State().redValue, 1);
    EXPECT_EQ(screen.PendingKeys(), 3u);
    for (int pass = 0; pass < 3; ++pass) program.MainLoopPass();
    EXPECT_EQ(program.Mixer().State().redValue, 2);
    EXPECT_EQ(program.Mixer().State().blueValue, 65536);
}

// Typed faster than the program steps, the keys wait in the type-ahead buffer; Ctrl+C among
// them copies the mix when the program reads it, so after the steps typed before it.
TEST(MainLoopTest, CtrlCTypedAheadCopiesTheMixOfTheKeysBeforeIt) {
    SimulatedMachine screen;
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    SimulatedHost& host = screen.Simulated();
    std::vector<SimulatedHost::Event> typed;  // one batch of host events: all at once
    for (const char* key : {"g", "Up", "Up", "Up", "Up", "Up", "Ctrl+C"}) {
        const PcKeyEvent event = ParseKeyChord(key).value();
        typed.push_back([event](HostInput& input) { input.KeyDown(event); });
        typed.push_back([event](HostInput& input) { input.KeyUp(event.usage); });
    }
    host.QueueBatch(std::move(typed));
    program.MainLoopPass();
    ASSERT_EQ(screen.PendingKeys(), 6u) << "the keys were not typed ahead";
    for (int pass = 0; pass < 5; ++pass) program.MainLoopPass();
    EXPECT_EQ(program.Mixer().State().greenValue, 5 * 256);
    EXPECT_TRUE(host.clipboard.empty()) << "copied before the program read Ctrl+C";
    program.MainLoopPass();
    EXPECT_EQ(host.clipboard, std::vector<std::string>{"#001400"});
    EXPECT_EQ(program.Mixer().State().greenValue, 5 * 256) << "Ctrl+C is no command";
}

TEST(MainLoopTest, StartUpRunsUntilTheEKey) {
    SimulatedMachine screen;
    NoMouseDriver noMouse;
    screen.QueueKeys({"Up", "e"});
    EXPECT_THROW(StartUp(screen, noMouse), ProgramEnded);
    EXPECT_TRUE(screen.Ended());
    EXPECT_EQ(screen.Screen().PaletteEntry(ATTR_RED_BAR), 1);
}

// Two hexadecimal digits, written independently of the program's own formatting.
std::string Hex2(int level) {
    char text[8] = {};
    std::snprintf(text, sizeof text, "%02X", level);
    return text;
}

// A long random run of keys against a model of the levels: after every key the palette
// mirrors the state, the levels stay in 0..63, the beeps are the model's, and the readout on
// row 28 shows the levels.
TEST(MainLoopPropertyTest, PaletteAndReadoutFollowAModelOfTheLevels) {
    SimulatedMachine screen;
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    screen.SetClock(3600.0);

    const std::vector<std::string> keys{"Up", "Down", "Alt+F1", "Alt+F9", "R",    "G",
                                        "B",  "r",    "g",      "b",      "z",    "Z",
                                        "q",  "5",    "Left",   "Right",  "Enter"};
    // The keys whose key strings are two bytes: a zero and the scan code.
    const auto extended = [](const std::string& key) { return key.size() > 1 && key != "Enter"; };
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    std::uniform_int_distribution<int> runLength(1, 70);  // runs reach the limits

    char selected = 'R';
    int level[3] = {0, 0, 0};  // blue, green, red
    int beeps = 0;
    std::string lastReadout = "00       00      00";
    int steps = 0;
    while (steps < 4000) {
        const std::string key = keys[pick(random)];
        const int repeats = extended(key) ? runLength(random) : 1;
        for (int i = 0; i < repeats; ++i, ++steps) {
            screen.QueueKey(key);
            program.MainLoopPass();

            int& current = level[selected == 'B' ? 0 : selected == 'G' ? 1 : 2];
            const bool up = key == "Up" || key == "Alt+F1";
            const bool down = key == "Down" || key == "Alt+F9";
            if (up || down) {
                const int next = current + (up ? 1 : -1);
                if (next < 0 || next > 63) {
                    ++beeps;
                } else {
                    current = next;
                }
            } else if (key == "z" || key == "Z") {
                level[0] = level[1] = level[2] = 0;
            } else if (key.size() == 1 && std::string("rgbRGB").find(key[0]) != std::string::npos) {
                selected = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
            }
            if (up || down || key == "z" || key == "Z") {
                lastReadout =
                    Hex2(level[0]) + "       " + Hex2(level[1]) + "      " + Hex2(level[2]);
            }

            const MixState& state = program.Mixer().State();
            const SoftwareScreen& s = screen.Screen();
            ASSERT_EQ(state.selectedChannel, std::string(1, selected)) << "step " << steps;
            ASSERT_EQ(state.blueValue, level[0] * 65536) << "step " << steps;
            ASSERT_EQ(state.greenValue, level[1] * 256) << "step " << steps;
            ASSERT_EQ(state.redValue, level[2]) << "step " << steps;
            ASSERT_EQ(s.PaletteEntry(ATTR_BLUE_BAR), state.blueValue);
            ASSERT_EQ(s.PaletteEntry(ATTR_GREEN_BAR), state.greenValue);
            ASSERT_EQ(s.PaletteEntry(ATTR_RED_BAR), state.redValue);
            ASSERT_EQ(s.PaletteEntry(ATTR_MIX),
                      state.redValue + state.greenValue + state.blueValue);
            ASSERT_EQ(screen.BeepCount(), beeps) << "step " << steps;
            ASSERT_EQ(testing::DecodeText(s, 28, 6, 19, ATTR_TEXT, testing::kHexAlphabet),
                      lastReadout)
                << "step " << steps;
        }
    }
    EXPECT_GT(beeps, 0) << "the run should have met a limit";
}

}  // namespace
}  // namespace tvq
