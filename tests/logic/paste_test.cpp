// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// A pasted colour set through the program's own pointer presses, on the machine as shipped:
// the levels it leaves, no beep, the selection as it was, the keys typed around it in order,
// and the user's pointer untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "device/machine/color_paste.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/key_names.h"
#include "device/machine/screen_reading.h"
#include "device/testing/machine_screen_probe.h"
#include "device/testing/simulated_machine.h"

namespace tvq {
namespace {

const std::string kUp("Up");

SimulatedHost::Event KeyDownOf(const std::string& key) {
    const PcKeyEvent event = ParseKeyChord(key).value();
    return [event](HostInput& input) { input.KeyDown(event); };
}
SimulatedHost::Event KeyUpOf(const std::string& key) {
    return [usage = ParseKeyChord(key).value().usage](HostInput& input) { input.KeyUp(usage); };
}

class PasteTest : public ::testing::Test {
protected:
    PasteTest() {
        screen.SetClock(36000.0);
        program.StartUpBeforeMainLoop();
    }

    // An event that pastes `text`, keeping what the machine answered.
    SimulatedHost::Event PasteOf(std::string text) {
        return [this, text](HostInput& input) { results.push_back(input.Paste(text)); };
    }
    // Runs the program until every key and paste scripted or queued has been taken.
    void Settle() {
        for (int pass = 0; pass < 2000; ++pass) {
            if (screen.PendingKeys() == 0 && !MachineScreenProbe::PasteWaiting(screen) &&
                Simulated().ScriptLeft() == 0 && pass > 0) {
                return;
            }
            program.MainLoopPass();
        }
        FAIL() << "the program never took everything";
    }
    void Keys(std::initializer_list<std::string_view> keys) {
        screen.QueueKeys(keys);
        Settle();
    }
    void Paste(const std::string& text) {
        Simulated().Script({PasteOf(text)});
        Settle();
    }
    std::array<int, kMeterCount> Levels() const { return screen.ReadingNow().levels; }
    SimulatedHost& Simulated() { return screen.Simulated(); }

    SimulatedMachine screen;
    HostMouseDriver driver{screen};
    Program program{screen, driver};
    std::vector<PasteResult> results;
};

// Every level on every strip, from 0 and from 63, under each selection: no beep, and the
// selection and its caption as they were.
TEST_F(PasteTest, EveryLevelIsReachedFromZeroAndFrom63WithTheSelectionKept) {
    const struct {
        const char* key;  // nullptr: nothing selected since start-up
        std::optional<Meter> marked;
        const char* selected;
    } selections[] = {// Nothing marked yet, the program's selection is red: the last level
                      // press, red's, leaves it so, now drawn marked.
                      {nullptr, Meter::kRed, "R"},
                      {"B", Meter::kBlue, "B"},
                      {"G", Meter::kGreen, "G"},
                      {"R", Meter::kRed, "R"}};
    for (const auto& selection : selections) {
        for (const bool from63 : {false, true}) {
            SCOPED_TRACE(std::string(selection.key ? selection.key : "none") +
                         (from63 ? " from 63" : " from 0"));
            SimulatedMachine fresh;
            HostMouseDriver freshDriver{fresh};
            Program run{fresh, freshDriver};
            fresh.SetClock(36000.0);
            run.StartUpBeforeMainLoop();
            const auto settle = [&] {
                for (int pass = 0;
                     pass < 40 || fresh.PendingKeys() != 0 ||
                     MachineScreenProbe::PasteWaiting(fresh) || fresh.Simulated().ScriptLeft() != 0;
                     ++pass) {
                    run.MainLoopPass();
                }
            };
            if (from63) {
                // By keys: each channel up to 63, then the selection.
                for (const char* channel : {"B", "G", "R"}) {
                    fresh.QueueKey(channel);
                    for (int step = 0; step < 63; ++step) fresh.QueueKey(kUp);
                }
                settle();
                ASSERT_EQ(fresh.ReadingNow().levels, (std::array<int, kMeterCount>{63, 63, 63}));
            }
            if (selection.key) {
                fresh.QueueKey(selection.key);
                settle();
            }
            const int beepsBefore = fresh.BeepCount();
            for (int level = 0; level < 64; ++level) {
                // Blue at the level, green and red elsewhere, each level in turn on each.
                const std::array<int, kMeterCount> wanted{level, 63 - level, (level + 21) % 64};
                const auto eight = [](int l) { return (l * 255 + 31) / 63; };
                char text[8] = {};
                std::snprintf(text, sizeof text, "#%02X%02X%02X", eight(wanted[2]),
                              eight(wanted[1]), eight(wanted[0]));
                fresh.Simulated().Script(
                    {[text = std::string(text)](HostInput& input) { input.Paste(text); }});
                settle();
                ASSERT_EQ(fresh.ReadingNow().levels, wanted) << text;
                EXPECT_EQ(fresh.ReadingNow().marked, selection.marked) << text;
                EXPECT_EQ(run.Mixer().State().selectedChannel, selection.selected) << text;
                EXPECT_EQ(MixHex(fresh.ReadingNow()), text);
            }
            EXPECT_EQ(fresh.BeepCount(), beepsBefore);
        }
    }
}

TEST_F(PasteTest, SetsTheNearest64LevelColourAndSaysWhatItSet) {
    Keys({"G", kUp});
    Paste("#FF8000");
    EXPECT_EQ(Levels(), (std::array<int, kMeterCount>{0, 32, 63}));
    EXPECT_EQ(screen.ReadingNow().marked, Meter::kGreen);
    EXPECT_EQ(screen.BeepCount(), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isColor);
    EXPECT_EQ(results[0].pasted, "#FF8000");
    EXPECT_EQ(results[0].shown, "#FF8200");
    // What the hosts show follows: the title, and a later Ctrl+C.
    screen.PresentNow();
    EXPECT_EQ(Simulated().titles.back(), "telvardiquosmena \u2014 #FF8200");
    Keys({"Ctrl+C"});
    ASSERT_FALSE(Simulated().clipboard.empty());
    EXPECT_EQ(Simulated().clipboard.back(), "#FF8200");
}

TEST_F(PasteTest, TextThatIsNotAColourChangesNothing) {
    Keys({"G", kUp});
    const std::uint64_t pixels = screen.Screen().PixelGeneration();
    const std::uint64_t palette = screen.Screen().PaletteGeneration();
    Paste("nonsense");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].isColor);
    EXPECT_EQ(Levels(), (std::array<int, kMeterCount>{0, 1, 0}));
    EXPECT_EQ(screen.Screen().PixelGeneration(), pixels);
    EXPECT_EQ(screen.Screen().PaletteGeneration(), palette);
    EXPECT_EQ(screen.BeepCount(), 0);
}

// Keys already typed go first, keys typed with or during the paste after it, in order; Ctrl+V
// itself (byte 22) reaches the program, which ignores it.
TEST_F(PasteTest, KeysTypedBeforeGoFirstAndKeysTypedDuringWaitInOrder) {
    const std::string ctrlV = "Ctrl+V";
    Simulated().QueueBatch({KeyDownOf("G"), KeyUpOf("G"), KeyDownOf(kUp), KeyUpOf(kUp),
                            KeyDownOf(ctrlV), KeyUpOf(ctrlV), PasteOf("#FF8000"), KeyDownOf("B"),
                            KeyUpOf("B"), KeyDownOf(kUp), KeyUpOf(kUp)});
    // A key typed while the presses play (each takes the program's pause).
    Simulated().At(Simulated().now_ms + 150, KeyDownOf(kUp));
    Simulated().At(Simulated().now_ms + 160, KeyUpOf(kUp));
    program.MainLoopPass();
    Settle();
    for (int pass = 0; pass < 50; ++pass) program.MainLoopPass();
    // G, Up: green 1; the paste: 0, 32, 63 with green marked again; B, Up, Up: blue 2 (a key
    // taken before the paste's blue press would have been undone by it).
    EXPECT_EQ(Levels(), (std::array<int, kMeterCount>{2, 32, 63}));
    EXPECT_EQ(screen.ReadingNow().marked, Meter::kBlue);
    EXPECT_EQ(screen.BeepCount(), 0);
}

// The user's own pointer during a paste: a button held across it is reported again after it,
// where the user holds it; a tap made while the presses play is acted on once after them.
TEST_F(PasteTest, TheUsersButtonsAreNeitherLostNorDoubled) {
    const auto move = [](int x, int y) -> SimulatedHost::Event {
        return [x, y](HostInput& input) { input.PointerMoved(x, y); };
    };
    const auto down = [](int bit) -> SimulatedHost::Event {
        return [bit](HostInput& input) { input.ButtonDown(bit); };
    };
    const auto up = [](int bit) -> SimulatedHost::Event {
        return [bit](HostInput& input) { input.ButtonUp(bit); };
    };
    Keys({"G"});
    // Held on the swatch, where a press does nothing.
    Simulated().QueueBatch({move(400, 200), down(2)});
    program.MainLoopPass();
    Paste("#FF8000");
    program.MainLoopPass();
    EXPECT_EQ(Levels(), (std::array<int, kMeterCount>{0, 32, 63}));
    EXPECT_EQ(program.Pointer().bx, 2);
    EXPECT_EQ(program.Pointer().cx, 400);
    EXPECT_EQ(program.Pointer().dx, 200);
    EXPECT_EQ(driver.State().X(), 400);  // the arrow where the user's pointer is
    EXPECT_EQ(driver.State().Y(), 200);

    // Taps on blue's "^" row while the presses play: in one batch, and across two.
    const int upX = kMeterPlaces[0].frameLeft + 8;
    const int upY = kStripBottom - 5;
    for (const bool oneBatch : {true, false}) {
        SCOPED_TRACE(oneBatch ? "tap in one batch" : "press and release apart");
        Simulated().QueueBatch({up(2)});
        Keys({"Z"});
        const std::uint64_t now = Simulated().now_ms;
        Simulated().Script({PasteOf("#FF8000")});
        if (oneBatch) {
            Simulated().At(now + 120, [=](HostInput& input) {
                move(upX, upY)(input);
                down(1)(input);
                up(1)(input);
            });
        } else {
            Simulated().At(now + 120, [=](HostInput& input) {
                move(upX, upY)(input);
                down(1)(input);
            });
            Simulated().At(now + 180, up(1));
        }
        Settle();
        for (int pass = 0; pass < 20; ++pass) program.MainLoopPass();
        EXPECT_EQ(Levels(), (std::array<int, kMeterCount>{1, 32, 63}));
        EXPECT_EQ(screen.ReadingNow().marked, Meter::kBlue);
        EXPECT_EQ(screen.BeepCount(), 0);
        Keys({"G"});
    }
}

// A paste while one plays replaces it: its levels from the first press again, and the
// selection from before the first.
TEST_F(PasteTest, APasteWhileOnePlaysReplacesIt) {
    Keys({"B"});
    Simulated().Script({PasteOf("#FF8000")});
    Simulated().At(Simulated().now_ms + 150, PasteOf("#123456"));
    Settle();
    for (int pass = 0; pass < 20; ++pass) program.MainLoopPass();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].shown, "#103555");
    EXPECT_EQ(Levels(), (std::array<int, kMeterCount>{21, 13, 4}));
    EXPECT_EQ(screen.ReadingNow().marked, Meter::kBlue);
    EXPECT_EQ(screen.BeepCount(), 0);
}

// With no mouse the program takes no presses: the paste is given up and the keys still come.
TEST(PasteWithoutMouseTest, GivesUpAndKeepsTheKeys) {
    SimulatedMachine screen;
    NoMouseDriver noMouse;
    Program program{screen, noMouse};
    screen.SetClock(36000.0);
    program.StartUpBeforeMainLoop();
    screen.Simulated().Script({[](HostInput& input) { input.Paste("#FF8000"); }});
    screen.QueueKeys({"G", kUp});
    for (int pass = 0; pass < 50; ++pass) program.MainLoopPass();
    EXPECT_FALSE(MachineScreenProbe::PasteWaiting(screen));
    EXPECT_EQ(screen.ReadingNow().levels, (std::array<int, kMeterCount>{0, 1, 0}));
}

}  // namespace
}  // namespace tvq
