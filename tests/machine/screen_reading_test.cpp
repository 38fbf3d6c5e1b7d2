// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The machine's one reading of the screen (the mix, the levels as the readout shows them, the
// marked caption), read from its own screen memory and palette, and what the hosts get from
// it: the title (updated with the presents, so at most once a display frame) and, with Ctrl+C,
// which still reaches the program as byte 3, the clipboard.
#include "device/machine/screen_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "color/mix_state.h"
#include "device/machine/machine_screen.h"
#include "device/mouse_interrupt.h"
#include "device/testing/simulated_host.h"
#include "device/testing/simulated_machine.h"

namespace tvq {
namespace {

const std::string kUp("Up");
const std::string kDown("Down");

std::vector<std::string> Repeat(const std::string& key, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), key);
}
std::vector<std::string> Then(std::vector<std::string> keys, const std::vector<std::string>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// The program after start-up and `keys`, on a machine with no host behind it.
class ProgramRun {
public:
    explicit ProgramRun(const std::vector<std::string>& keys) {
        screen.SetClock(36000.0);
        program.StartUpBeforeMainLoop();
        for (const std::string& key : keys) screen.QueueKey(key);
        while (screen.PendingKeys() > 0) program.MainLoopPass();
        screen.PresentNow();
    }

    SimulatedMachine screen;
    NoMouseDriver noMouse;
    Program program{screen, noMouse};
};

TEST(ScreenReading, IsWhatTheScreenShowsAfterEachCommand) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int blue, green, red;
        std::optional<Meter> marked;
        const char* hex;
    };
    const Case cases[] = {
        // Start-up selects red without drawing it so: no caption stands out yet.
        {"after start-up", {}, 0, 0, 0, std::nullopt, "#000000"},
        {"after G", {"G"}, 0, 0, 0, Meter::kGreen, "#000000"},
        {"after G, Up x 3", Then({"G"}, Repeat(kUp, 3)), 0, 3, 0, Meter::kGreen, "#000C00"},
        {"after B, Up", {"B", kUp}, 1, 0, 0, Meter::kBlue, "#000004"},
        {"after G, R", {"G", "R"}, 0, 0, 0, Meter::kRed, "#000000"},
        {"after R, Up x 5, Down", Then(Then({"R"}, Repeat(kUp, 5)), {kDown}), 0, 0, 4, Meter::kRed,
         "#100000"},
        {"at 63, and Up beyond it", Then({"R"}, Repeat(kUp, 70)), 0, 0, 63, Meter::kRed, "#FF0000"},
        {"three channels", Then(Then({"B", kUp, kUp, "G"}, Repeat(kUp, 32)), {"R", kUp}), 2, 32, 1,
         Meter::kRed, "#048208"},
        // Z resets the levels and leaves the marked caption as it was.
        {"after G, Up, Z", {"G", kUp, "Z"}, 0, 0, 0, Meter::kGreen, "#000000"},
        {"after b, Z", {"b", "Z"}, 0, 0, 0, Meter::kBlue, "#000000"},
        {"after G, X", {"G", "X"}, 0, 0, 0, Meter::kGreen, "#000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run(c.keys);
        const ScreenReading reading = run.screen.ReadingNow();
        EXPECT_TRUE(reading.mixShown);
        EXPECT_EQ(reading.Level(Meter::kBlue), c.blue);
        EXPECT_EQ(reading.Level(Meter::kGreen), c.green);
        EXPECT_EQ(reading.Level(Meter::kRed), c.red);
        EXPECT_EQ(reading.marked, c.marked);
        EXPECT_EQ(MixHex(reading), c.hex);
        EXPECT_EQ(WindowTitle(reading), std::string("telvardiquosmena \u2014 ") + c.hex);
        // The readout on the screen prints the same digits, at each meter's column.
        const std::string readout = ReadoutText(run.program.Mixer().State());
        for (const MeterPlace& place : kMeterPlaces) {
            const auto meter = static_cast<Meter>(&place - kMeterPlaces.data());
            EXPECT_EQ(
                readout.substr(static_cast<std::size_t>(place.readoutColumn - kReadoutColumn), 2),
                LevelHex(reading.Level(meter)))
                << place.caption;
        }
        // The host was handed this reading with the present.
        ASSERT_FALSE(run.screen.Simulated().readings.empty());
        EXPECT_EQ(run.screen.Simulated().readings.back(), reading);
    }
}

// The machine sets the title at the mode's start and then once for each change of it: a key
// that only marks another caption hands the host a new reading and no title.
TEST(ScreenReading, TheTitleIsSetOnlyWhenItChanges) {
    ProgramRun run({});
    const SimulatedHost& host = run.screen.Simulated();
    EXPECT_EQ(host.titles,
              (std::vector<std::string>{"telvardiquosmena", "telvardiquosmena \u2014 #000000"}));
    struct Step {
        std::string key;
        bool titleChanges;
    };
    const Step steps[] = {{"G", false}, {kUp, true}, {"B", false}, {"R", false},
                          {kUp, true},  {"Z", true}, {"G", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        const std::size_t titles = host.titles.size();
        const std::size_t readings = host.readings.size();
        run.screen.QueueKey(step.key);
        while (run.screen.PendingKeys() > 0) run.program.MainLoopPass();
        run.screen.PresentNow();
        EXPECT_GT(host.readings.size(), readings);
        EXPECT_EQ(host.titles.size(), titles + (step.titleChanges ? 1 : 0));
        EXPECT_EQ(host.titles.back(), WindowTitle(run.screen.ReadingNow()));
    }
}

// The driver's arrow is drawn over the picture, not into screen memory: over a caption it
// changes nothing read.
TEST(ScreenReading, TheArrowOverACaptionChangesNothing) {
    ProgramRun run({"G"});
    const int captionX = (kMeterPlaces[0].captionColumn - 1) * kCellWidth;
    run.screen.SetPointerOverlay({true, captionX, (kCaptionRow - 1) * kCellHeight});
    run.screen.PresentNow();
    EXPECT_EQ(run.screen.ReadingNow().marked, Meter::kGreen);
}

// While the captions are rewritten two can stand marked at once: then none is named. A
// screen with no captions at all names none either.
TEST(ScreenReading, NoneIsMarkedWhileTwoCaptionsAreOrNoneIsDrawn) {
    ProgramRun run({"G"});
    run.screen.SetTextAttribute(ATTR_SELECTED);
    run.screen.WriteText(kCaptionRow, kMeterPlaces[2].captionColumn, kMeterPlaces[2].caption);
    EXPECT_EQ(run.screen.ReadingNow().marked, std::nullopt);

    SimulatedMachine blank;
    blank.SetGraphicsMode();
    blank.SetPaletteEntry(ATTR_MIX, MakePaletteColor(0, 0, 48));
    const ScreenReading reading = blank.ReadingNow();
    EXPECT_TRUE(reading.mixShown);
    EXPECT_EQ(reading.marked, std::nullopt);
}

TEST(ScreenReading, ConvertsEachLevelAsThePresenterDoes) {
    struct Case {
        int red, green, blue;
        const char* hex;
    };
    for (const Case& c :
         {Case{0, 0, 0, "#000000"}, Case{63, 63, 63, "#FFFFFF"}, Case{0, 63, 0, "#00FF00"},
          Case{1, 32, 62, "#0482FB"}, Case{21, 42, 10, "#55AA28"}}) {
        ScreenReading reading;
        reading.mixShown = true;
        reading.mix = MakePaletteColor(c.red, c.green, c.blue);
        EXPECT_EQ(MixHex(reading), c.hex) << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(WindowTitle(reading), std::string("telvardiquosmena \u2014 ") + c.hex);
    }
    EXPECT_EQ(WindowTitle(ScreenReading{}), "telvardiquosmena");
}

TEST(ScreenReading, LevelsAreTwoUpperCaseDigitsAsTheReadout) {
    struct Case {
        int level;
        const char* hex;
    };
    for (const Case& c :
         {Case{0, "00"}, Case{9, "09"}, Case{10, "0A"}, Case{31, "1F"}, Case{63, "3F"}}) {
        EXPECT_EQ(LevelHex(c.level), c.hex);
        EXPECT_EQ(LevelHex(c.level), TwoDigitHex(c.level));
    }
}

class DesktopReadingTest : public ::testing::Test {
protected:
    DesktopReadingTest() {
        auto owned = std::make_unique<SimulatedHost>();
        host = owned.get();
        screen = std::make_unique<MachineScreen>(std::move(owned));
    }

    // Moves the clock past one display frame and services the machine.
    void NextFrame() {
        host->now_ms += 17;
        screen->Service();
    }

    // Delivers a key-down and returns the key string the program then polls.
    std::string Press(const PcKeyEvent& key) {
        host->QueueBatch({[key](HostInput& input) { input.KeyDown(key); }});
        host->now_ms += 3;  // past the pump interval
        return screen->PollKey();
    }

    SimulatedHost* host = nullptr;
    std::unique_ptr<MachineScreen> screen;
};

PcKeyEvent Key(int usage, char32_t symbol, unsigned modifiers) {
    return {.usage = usage, .symbol = symbol, .modifiers = modifiers};
}

constexpr int kUsageC = usage::kA + 2;

TEST_F(DesktopReadingTest, TitleIsTheNameUntilTheMixIsProgrammedThenFollowsIt) {
    screen->SetGraphicsMode();
    ASSERT_FALSE(host->titles.empty());
    EXPECT_EQ(host->titles.back(), "telvardiquosmena");

    // Other attributes, however often programmed, leave the title alone.
    screen->SetPaletteEntry(ATTR_GREEN_BAR, MakePaletteColor(0, 40, 0));
    NextFrame();
    EXPECT_EQ(host->titles, std::vector<std::string>{"telvardiquosmena"});

    screen->SetPaletteEntry(ATTR_MIX, 0);
    NextFrame();
    EXPECT_EQ(host->titles.back(), "telvardiquosmena \u2014 #000000");

    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(0, 63, 0));
    NextFrame();
    EXPECT_EQ(host->titles.back(), "telvardiquosmena \u2014 #00FF00");
    // The reading that carried it has the bar's level too.
    EXPECT_EQ(host->readings.back().Level(Meter::kGreen), 40);
}

TEST_F(DesktopReadingTest, TitleChangesAtMostOnceADisplayFrame) {
    screen->SetGraphicsMode();
    NextFrame();
    const std::size_t before = host->titles.size();
    // A burst of mixes within one frame: one title, the last mix.
    for (int level = 1; level <= 20; ++level) {
        screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(level, 0, 0));
    }
    NextFrame();
    ASSERT_EQ(host->titles.size(), before + 1);
    EXPECT_EQ(host->titles.back(), "telvardiquosmena \u2014 #510000");
    // The same mix programmed again hands over nothing.
    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(20, 0, 0));
    NextFrame();
    EXPECT_EQ(host->titles.size(), before + 1);
}

TEST_F(DesktopReadingTest, CtrlCCopiesTheMixAndStillReachesTheProgramAsByte3) {
    screen->SetGraphicsMode();
    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 0, 10));
    EXPECT_EQ(Press(Key(kUsageC, U'c', keymod::kCtrl)), "\x03");
    EXPECT_EQ(host->clipboard, std::vector<std::string>{"#FF0028"});
}

TEST_F(DesktopReadingTest, OnlyCtrlWithTheLayoutsCCopies) {
    struct Case {
        const char* name;
        PcKeyEvent key;
        bool copies;
    };
    const Case cases[] = {
        {"Ctrl+C", Key(kUsageC, U'c', keymod::kCtrl), true},
        {"Ctrl+Shift+C", Key(kUsageC, U'c', keymod::kCtrl | keymod::kShift), true},
        // A layout whose C is on another key: the layout decides, not the position.
        {"Ctrl and the layout's c elsewhere", Key(usage::kA + 9, U'c', keymod::kCtrl), true},
        {"Ctrl on the C position with another letter", Key(kUsageC, U'j', keymod::kCtrl), false},
        {"C alone", Key(kUsageC, U'c', 0), false},
        {"Ctrl+Alt+C", Key(kUsageC, U'c', keymod::kCtrl | keymod::kLeftAlt), false},
        {"Alt+C", Key(kUsageC, U'c', keymod::kLeftAlt), false},
        {"Ctrl+V", Key(usage::kA + 21, U'v', keymod::kCtrl), false},
    };
    screen->SetGraphicsMode();
    screen->SetPaletteEntry(ATTR_MIX, MakePaletteColor(0, 0, 63));
    for (const Case& c : cases) {
        host->clipboard.clear();
        Press(c.key);
        // Released again, so that no key repeats into the next case.
        host->QueueBatch({[&c](HostInput& input) { input.KeyUp(c.key.usage); }});
        host->now_ms += 3;
        while (!screen->PollKey().empty()) {
        }
        EXPECT_EQ(host->clipboard.size(), c.copies ? 1u : 0u) << c.name;
    }
}

TEST_F(DesktopReadingTest, CtrlCBeforeTheMixIsProgrammedCopiesNothing) {
    screen->SetGraphicsMode();
    EXPECT_EQ(Press(Key(kUsageC, U'c', keymod::kCtrl)), "\x03");
    EXPECT_TRUE(host->clipboard.empty());
}

}  // namespace
}  // namespace tvq
