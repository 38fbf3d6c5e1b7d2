// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The machine's waiting policy and presenting, against a host whose clock and events the test
// controls: an idle PollKey waits on the host's events for at most 16 ms, less when something
// falls due, 1 ms while a button is held, and presents what was drawn before it waits.
#include "device/machine/machine_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/testing/machine_screen_probe.h"
#include "device/testing/simulated_host.h"

namespace tvq {
namespace {

PcKeyEvent KeyG() {
    PcKeyEvent key;
    key.usage = usage::kA + ('g' - 'a');
    key.symbol = U'g';
    key.text = "g";
    return key;
}

PcKeyEvent KeyUp() {
    PcKeyEvent key;
    key.usage = usage::kUp;
    return key;
}

// A machine in graphics mode on a fake host, its start-up frame long presented.
struct FakeMachine {
    FakeMachine() {
        auto owned = std::make_unique<SimulatedHost>();
        host = owned.get();
        screen = std::make_unique<MachineScreen>(std::move(owned));
        screen->SetGraphicsMode();
        host->now_ms += 100;
        host->log.clear();
        host->waits.clear();
    }
    SimulatedHost* host = nullptr;
    std::unique_ptr<MachineScreen> screen;
};

class MachineScreenTest : public ::testing::Test {
protected:
    FakeMachine machine_;
    SimulatedHost* host_ = machine_.host;
    MachineScreen* screen_ = machine_.screen.get();
};

TEST_F(MachineScreenTest, AWaitingKeyIsReturnedWithoutWaiting) {
    host_->At(host_->now_ms, [](HostInput& in) { in.KeyDown(KeyG()); });
    host_->now_ms += 5;  // the next call pumps
    EXPECT_EQ(screen_->PollKey(), "g");
    EXPECT_TRUE(host_->waits.empty());
}

TEST_F(MachineScreenTest, AnIdlePollWaitsAtMostSixteenMilliseconds) {
    const std::uint64_t start = host_->now_ms;
    EXPECT_EQ(screen_->PollKey(), "");
    ASSERT_EQ(host_->waits.size(), 1u);
    EXPECT_EQ(host_->waits[0], 16);
    EXPECT_EQ(host_->now_ms - start, 16u);
}

TEST_F(MachineScreenTest, AKeyArrivingDuringTheWaitEndsItAndIsReturned) {
    const std::uint64_t start = host_->now_ms;
    host_->At(start + 4, [](HostInput& in) { in.KeyDown(KeyG()); });
    EXPECT_EQ(screen_->PollKey(), "g");
    EXPECT_EQ(host_->now_ms - start, 4u);
}

TEST_F(MachineScreenTest, TheWaitEndsWhenSomethingFallsDue) {
    struct Case {
        const char* what;
        std::function<void(SimulatedHost&, MachineScreen&)> arrange;
        int expectedWait_ms;
    };
    const Case cases[] = {
        {"a held button: the program repeats its command every pass",
         [](SimulatedHost& host, MachineScreen& screen) {
             host.At(host.now_ms, [](HostInput& in) { in.ButtonDown(1); });
             screen.Service();
         },
         1},
        {"the next typematic repeat of a held key, 500 ms after the press",
         [](SimulatedHost& host, MachineScreen& screen) {
             host.At(host.now_ms, [](HostInput& in) { in.KeyDown(KeyUp()); });
             EXPECT_EQ(screen.PollKey(), std::string("\0H", 2));
             host.now_ms += 492;
         },
         8},
        {"the host's housekeeping: the end of a beep",
         [](SimulatedHost& host, MachineScreen& screen) {
             screen.Beep();
             host.now_ms += 195;
         },
         5},
    };
    for (const Case& c : cases) {
        FakeMachine fixture;
        c.arrange(*fixture.host, *fixture.screen);
        fixture.host->waits.clear();
        fixture.screen->PollKey();
        ASSERT_FALSE(fixture.host->waits.empty()) << c.what;
        EXPECT_EQ(fixture.host->waits.front(), c.expectedWait_ms) << c.what;
    }
}

TEST_F(MachineScreenTest, TheTypematicRepeatArrivesOnTimeFromAnIdlePoll) {
    const std::uint64_t pressed = host_->now_ms;
    host_->At(pressed, [](HostInput& in) { in.KeyDown(KeyUp()); });
    ASSERT_EQ(screen_->PollKey(), std::string("\0H", 2));
    std::string key;
    while (key.empty() && host_->now_ms < pressed + 1000) key = screen_->PollKey();
    EXPECT_EQ(key, std::string("\0H", 2));
    EXPECT_EQ(host_->now_ms - pressed, 500u);
}

// Draws right after a pump, so that only the next wait can present it.
void DrawBetweenPumps(SimulatedHost& host, MachineScreen& screen) {
    screen.PresentNow();
    host.now_ms += 20;
    screen.Service();
    screen.FillBox(0, 0, 9, 9, ATTR_WHITE);
}

TEST_F(MachineScreenTest, WhatWasDrawnIsPresentedBeforeTheWait) {
    DrawBetweenPumps(*host_, *screen_);
    host_->log.clear();
    screen_->PollKey();
    ASSERT_GE(host_->log.size(), 2u);
    EXPECT_EQ(host_->log[0], "present");
    EXPECT_EQ(host_->log[1], "wait 16");
    EXPECT_EQ(host_->lastTopLeft, 0xFFFFFFFFu);
}

// The start-up: the mode's black frame is presented at once (or, where the host's picture is
// black until its first present, only counted as shown), the drawing after it is held back a
// frame as after any present, and the finished picture is shown as the program first waits.
TEST(MachineScreenStartTest, TheBlackFrameIsPresentedOrCountedAndTheDrawingHeldBack) {
    struct Case {
        bool blackUntilFirstPresent;
        int drawing_ms;
        std::vector<std::uint64_t> presentsAfterStart_ms;
    };
    const Case cases[] = {
        {false, 10, {0, 10}},
        {true, 10, {10}},
        {false, 20, {0, 16}},  // drawing past a frame shows what is drawn by then
        {true, 20, {16}},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<SimulatedHost>();
        SimulatedHost* host = owned.get();
        host->blackUntilFirstPresent = c.blackUntilFirstPresent;
        MachineScreen screen(std::move(owned));
        const std::uint64_t start_ms = host->now_ms;
        screen.SetGraphicsMode();
        for (int t = 0; t < c.drawing_ms; t += 2) {
            host->now_ms += 2;
            screen.FillBox(t, 0, t + 1, 9, ATTR_WHITE);  // a pump is due at every call
        }
        host->At(host->now_ms, [](HostInput& in) { in.KeyDown(KeyG()); });
        screen.PollKey();
        std::vector<std::uint64_t> presents;
        for (const std::uint64_t at : host->presentTimes) presents.push_back(at - start_ms);
        EXPECT_EQ(presents, c.presentsAfterStart_ms)
            << c.blackUntilFirstPresent << " " << c.drawing_ms;
        EXPECT_EQ(host->lastTopLeft, 0xFFFFFFFFu);
    }
}

// A host that shows the canvas's order gets every frame in it, the arrow too, from the
// conversion itself.
TEST(MachineScreenPixelOrderTest, AHostGetsItsFramesInTheOrderItAsksFor) {
    for (const PixelOrder order : {PixelOrder::kArgb, PixelOrder::kAbgr}) {
        auto owned = std::make_unique<SimulatedHost>();
        SimulatedHost* host = owned.get();
        host->pixelOrder = order;
        MachineScreen screen(std::move(owned));
        screen.SetGraphicsMode();
        screen.SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 21, 0));
        screen.FillBox(0, 0, 639, 479, ATTR_MIX);
        screen.SetPointerOverlay({true, 100, 100});
        screen.PresentNow();
        const std::uint32_t mix = PaletteColorToArgb(MakePaletteColor(63, 21, 0));  // 0xFFFF5500
        const std::uint32_t shown = order == PixelOrder::kAbgr ? 0xFF0055FFu : mix;
        EXPECT_EQ(host->lastTopLeft, shown);
        const std::vector<std::uint32_t>& frame = screen.LastPresentedFrame();
        EXPECT_EQ(frame[479 * kScreenWidth + 639], shown);
        EXPECT_EQ(frame[100 * kScreenWidth + 100], kPointerOutlineArgb);  // the arrow's tip
        EXPECT_EQ(frame[102 * kScreenWidth + 101], kPointerFillArgb);
    }
}

TEST_F(MachineScreenTest, AChangeHeldBackByTheFrameLimitIsShownByItsDeadline) {
    screen_->PresentNow();
    const std::uint64_t presented = host_->now_ms;
    screen_->SetPaletteEntry(ATTR_MIX, MakePaletteColor(63, 0, 0));  // in the same frame
    host_->presentTimes.clear();
    host_->waits.clear();
    screen_->PollKey();  // the program only polls keys
    ASSERT_EQ(host_->presentTimes.size(), 1u);
    EXPECT_EQ(host_->presentTimes[0], presented + 16);
    EXPECT_EQ(host_->waits.front(), 16);
}

TEST_F(MachineScreenTest, ThePauseSleepsAMillisecondAfterPresenting) {
    DrawBetweenPumps(*host_, *screen_);
    host_->log.clear();
    screen_->SecondsSinceMidnight();
    std::vector<std::string> order;
    for (const std::string& line : host_->log) {
        if (line != "pump") order.push_back(line);
    }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "present");
    EXPECT_EQ(order[1], "sleep 1");
}

TEST_F(MachineScreenTest, NothingIsPresentedWhileNothingChanges) {
    screen_->PresentNow();
    host_->presentTimes.clear();
    for (int i = 0; i < 50; ++i) {
        screen_->PollKey();
        screen_->SecondsSinceMidnight();
    }
    EXPECT_TRUE(host_->presentTimes.empty());
}

TEST_F(MachineScreenTest, ClosingTheWindowEndsTheProgram) {
    host_->At(host_->now_ms, [](HostInput& in) { in.CloseRequested(); });
    host_->now_ms += 5;
    EXPECT_THROW(screen_->PollKey(), ProgramEnded);
}

}  // namespace
}  // namespace tvq

namespace tvq {
namespace {

TEST_F(MachineScreenTest, WithoutAHostBoundAnIdlePollWaitsForTheNextEventOrDueThing) {
    host_->idleWaitLimit_ms = kNoWaitLimit;
    host_->log.clear();
    EXPECT_EQ(screen_->PollKey(), "");
    EXPECT_EQ(host_->waits, std::vector<int>{kNoWaitLimit});

    // A held key: the wait ends at its first typematic repeat, 500 ms after the press.
    const std::uint64_t pressed = host_->now_ms;
    host_->At(pressed, [](HostInput& in) { in.KeyDown(KeyUp()); });
    host_->now_ms += 5;
    ASSERT_EQ(screen_->PollKey(), std::string("\0H", 2));
    host_->waits.clear();
    EXPECT_EQ(screen_->PollKey(), std::string("\0H", 2));
    ASSERT_EQ(host_->waits.size(), 1u);
    EXPECT_EQ(host_->now_ms, pressed + 5 + 500) << "500 ms after the pump that saw the press";
}

// A pass of the program's loop while a button is held, as the mouse driver and the pause use
// the screen: `work` stands for a command that changed something.
void HeldButtonPass(MachineScreen& screen, bool work) {
    if (work) screen.SetPaletteEntry(ATTR_MIX, MakePaletteColor(1, 2, 3));
    screen.Service();  // the driver's status read
    screen.ButtonsReported();
    screen.PollKey();
}

TEST_F(MachineScreenTest, AHeldButtonPassThatChangedNothingWaitsAsIdle) {
    host_->idleWaitLimit_ms = kNoWaitLimit;
    host_->At(host_->now_ms, [](HostInput& in) { in.ButtonDown(1); });
    host_->now_ms += 5;
    struct Step {
        const char* what;
        bool work;
        int expectedWait_ms;
    };
    const Step steps[] = {
        {"the pass that saw the press", true, 1},
        {"a pass that changed something", true, 1},
        // The change of the pass before is still held back by the frame limit.
        {"a pass that changed nothing: until the held-back present", false, 14},
        {"a pass that changed nothing, with all shown", false, kNoWaitLimit},
        {"and again", false, kNoWaitLimit},
        {"a pass that changed something again", true, 1},
    };
    for (const Step& step : steps) {
        host_->waits.clear();
        HeldButtonPass(*screen_, step.work);
        ASSERT_EQ(host_->waits.size(), 1u) << step.what;
        EXPECT_EQ(host_->waits[0], step.expectedWait_ms) << step.what;
    }
}

TEST_F(MachineScreenTest, PointerInputTakenOutsideAPollIsReadWithinAMillisecond) {
    host_->idleWaitLimit_ms = kNoWaitLimit;
    // The motion arrives while the program pauses, with no button held.
    host_->At(host_->now_ms, [](HostInput& in) { in.PointerMoved(100, 100); });
    host_->now_ms += 5;
    screen_->SecondsSinceMidnight();
    host_->waits.clear();
    screen_->PollKey();
    EXPECT_EQ(host_->waits, std::vector<int>{1}) << "the arrow must follow at once";
    screen_->Service();
    screen_->ButtonsReported();  // the driver has read it
    host_->waits.clear();
    screen_->PollKey();
    EXPECT_EQ(host_->waits, std::vector<int>{kNoWaitLimit});
}

// The program's 0.1 s pause busy-reads the clock; the single-precision value it reads is
// finer the earlier in the day, so the machine's sleeps keep a floor and cost the same at
// any hour, while the pause still ends within a few ms of its time.
TEST(ClockPollTest, APauseCostsTheSameAtAnyHourAndEndsOnTime) {
    struct Case {
        const char* what;
        double startOfDay_s;
        double step_ms;  // the float's step at that time of day
    };
    const Case cases[] = {
        {"00:00:30, a step of 1/524288 s", 30.0, 1000.0 / 524288},
        {"03:00, 1/1024 s", 3 * 3600.0, 1000.0 / 1024},
        {"08:20, 1/512 s", 30000.0, 1000.0 / 512},
        {"12:00, 1/256 s", 12 * 3600.0, 1000.0 / 256},
        {"20:00, 1/128 s", 20 * 3600.0, 1000.0 / 128},
    };
    for (const Case& c : cases) {
        FakeMachine m;
        m.host->wall_s = c.startOfDay_s;
        MachineScreenProbe::RestartClock(*m.screen);
        m.host->log.clear();
        // The pause as the program writes it: one read for its end, then reads until it.
        const std::uint64_t start_ms = m.host->now_ms;
        const double end = static_cast<double>(m.screen->SecondsSinceMidnight()) + 0.1;
        double last = 0.0;
        do {
            const double next = m.screen->SecondsSinceMidnight();
            EXPECT_GT(next, last) << c.what << ": every read in a row shows a new value";
            last = next;
        } while (last < end);
        const double took_ms = static_cast<double>(m.host->now_ms - start_ms);
        const double poll_ms = std::max<double>(WaitPolicy::kClockPollSleep_ms, c.step_ms);
        EXPECT_GE(took_ms, 100.0 - c.step_ms) << c.what;
        EXPECT_LE(took_ms, 100.0 + poll_ms + 1) << c.what;
        int sleeps = 0;
        for (const std::string& line : m.host->log) {
            if (line.rfind("sleep ", 0) != 0) continue;
            ++sleeps;
            const int sleep_ms = std::stoi(line.substr(6));
            if (sleeps > 1) {
                EXPECT_GE(sleep_ms, WaitPolicy::kClockPollSleep_ms) << c.what;
            }
            EXPECT_LE(sleep_ms, poll_ms + 1) << c.what;
        }
        EXPECT_LE(sleeps, 100.0 / WaitPolicy::kClockPollSleep_ms + 2) << c.what;
        EXPECT_GE(sleeps, 100.0 / (poll_ms + 1)) << c.what;
    }
}

// The wait policy hears the program's calls, not the host's overlay news: the pointer leaving
// the window and coming back, or the arrow hidden for a touch and shown again, during the
// pause leave its sleeps as they were (the arrow's change is still presented).
TEST(ClockPollTest, OverlayChangesDuringAPauseLeaveItsSleepsAlone) {
    const auto pause = [](const std::vector<std::function<void(HostInput&)>>& news) {
        FakeMachine m;
        m.host->wall_s = 20 * 3600.0;
        MachineScreenProbe::RestartClock(*m.screen);
        const std::uint64_t start_ms = m.host->now_ms;
        for (std::size_t i = 0; i < news.size(); ++i) {
            m.host->At(start_ms + 20 + 20 * i, news[i]);
        }
        const std::uint64_t presents = MachineScreenProbe::PresentCount(*m.screen);
        m.host->log.clear();
        const double end = static_cast<double>(m.screen->SecondsSinceMidnight()) + 0.1;
        while (m.screen->SecondsSinceMidnight() < end) {
        }
        std::vector<std::string> sleeps;
        for (const std::string& line : m.host->log) {
            if (line.rfind("sleep ", 0) == 0) sleeps.push_back(line);
        }
        return std::pair{sleeps, MachineScreenProbe::PresentCount(*m.screen) - presents};
    };
    const auto [quiet, quietPresents] = pause({});
    EXPECT_EQ(quietPresents, 0u);
    const struct {
        const char* what;
        std::vector<std::function<void(HostInput&)>> news;
    } cases[] = {
        {"the pointer leaves the window and comes back",
         {[](HostInput& in) { in.PointerInWindow(false); },
          [](HostInput& in) { in.PointerInWindow(true); }}},
        {"the arrow hidden for a touch and shown again",
         {[](HostInput& in) { in.ArrowShown(false); }, [](HostInput& in) { in.ArrowShown(true); }}},
    };
    for (const auto& c : cases) {
        const auto [sleeps, presents] = pause(c.news);
        EXPECT_EQ(sleeps, quiet) << c.what;
        EXPECT_EQ(presents, 2u) << c.what;
    }
}

}  // namespace
}  // namespace tvq
