// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The host-less screens tests drive the program with: SimulatedMachine (the machine as shipped on
// a simulated host) and RecordingScreen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/testing/recording_screen.h"
#include "device/testing/simulated_machine.h"

namespace tvq {
namespace {

using ::testing::ElementsAre;

TEST(RecordingScreen, LogsEveryCallInItsOneLineForm) {
    RecordingScreen screen;
    screen.QueueKeys({"Up", "q"});

    screen.ClearScreen();
    screen.SetGraphicsMode();
    screen.SetPaletteEntry(12, MakePaletteColor(0, 0, 63));
    screen.SetTextAttribute(14);
    screen.WriteText(28, 6, "00       00      00");
    screen.WriteText(1, 1, std::string("\xDA\xC4\x00\x7F~ \"\\", 8));
    screen.DrawLine(440, 404, 440, 437, 15);
    screen.DrawBox(-1, 2, 3, 4, 5);
    screen.FillBox(1, 2, 3, 4, 5);
    screen.BorderFill(418, 150, 12, 15);
    EXPECT_EQ(screen.PollKey(), std::string("\0H", 2));
    EXPECT_EQ(screen.PollKey(), "q");
    EXPECT_EQ(screen.PollKey(), "");
    screen.Beep();
    // A first read takes 1 ms, one right after it at least 8 ms (the machine's rule).
    screen.SetClock(20.0);
    EXPECT_NEAR(screen.SecondsSinceMidnight(), 20.001, 1e-4);
    EXPECT_NEAR(screen.SecondsSinceMidnight(), 20.009, 1e-4);
    EXPECT_THROW(screen.EndProgram(), ProgramEnded);

    EXPECT_THAT(
        screen.Calls(),
        ElementsAre("ClearScreen()", "SetGraphicsMode()", "SetPaletteEntry(12,4128768)",
                    "SetTextAttribute(14)", "WriteText(28,6,\"00       00      00\")",
                    "WriteText(1,1,\"\\xDA\\xC4\\x00\\x7F~ \"\\\")", "DrawLine(440,404,440,437,15)",
                    "DrawBox(-1,2,3,4,5)", "FillBox(1,2,3,4,5)", "BorderFill(418,150,12,15)",
                    "PollKey()=\"\\x00H\"", "PollKey()=\"q\"", "PollKey()=\"\"", "Beep()",
                    "SecondsSinceMidnight()=20.00", "SecondsSinceMidnight()=20.01",
                    "EndProgram()"));
}

TEST(RecordingScreen, ForwardsToTheSimulatedMachine) {
    RecordingScreen recording;
    SimulatedMachine plain;
    for (GraphicsScreen* screen :
         {static_cast<GraphicsScreen*>(&recording), static_cast<GraphicsScreen*>(&plain)}) {
        screen->SetGraphicsMode();
        screen->SetPaletteEntry(3, MakePaletteColor(1, 2, 3));
        screen->FillBox(10, 10, 100, 100, 6);
        screen->DrawBox(20, 20, 80, 80, 15);
        screen->BorderFill(50, 50, 9, 15);
        screen->DrawLine(0, 479, 639, 0, 2);
        screen->SetTextAttribute(14);
        screen->WriteText(5, 5, "Hi");
        screen->Beep();
    }
    EXPECT_TRUE(std::equal(recording.Screen().Pixels(),
                           recording.Screen().Pixels() + kScreenWidth * kScreenHeight,
                           plain.Screen().Pixels()));
    EXPECT_EQ(recording.Screen().Palette(), plain.Screen().Palette());
    EXPECT_EQ(recording.Screen().Pixel(50, 50), 9);
    EXPECT_EQ(recording.BeepCount(), 1);
}

TEST(RecordingScreen, CallsWithoutDropsTheNamedCallsOnly) {
    RecordingScreen screen;
    screen.SecondsSinceMidnight();
    screen.Beep();
    screen.PollKey();
    screen.Note("Mouse(3)");
    screen.SecondsSinceMidnight();
    screen.SetTextAttribute(1);
    EXPECT_THAT(screen.CallsWithout({"SecondsSinceMidnight", "PollKey"}),
                ElementsAre("Beep()", "Mouse(3)", "SetTextAttribute(1)"));
    EXPECT_THAT(screen.CallsWithout({"Beep"}).size(), 5u);
    screen.ClearCalls();
    EXPECT_TRUE(screen.Calls().empty());
}

TEST(EscapeBytes, ShowsBytesOutsidePrintableAsciiInHex) {
    EXPECT_EQ(EscapeBytes(""), "");
    EXPECT_EQ(EscapeBytes(" ~az"), " ~az");
    EXPECT_EQ(EscapeBytes(std::string("\x00\x1F\x7F\x80\xFF", 5)), "\\x00\\x1F\\x7F\\x80\\xFF");
}

TEST(SimulatedMachine, KeysComeOutInScriptOrderThenNothing) {
    SimulatedMachine screen;
    EXPECT_EQ(screen.PollKey(), "");
    screen.QueueKey("a");
    screen.QueueKeys({"Down", "Enter", "Esc"});
    EXPECT_EQ(screen.PendingKeys(), 4u);
    EXPECT_EQ(screen.PollKey(), "a");
    EXPECT_EQ(screen.PollKey(), std::string("\0P", 2));
    EXPECT_EQ(screen.PollKey(), "\r");
    EXPECT_EQ(screen.PollKey(), "\x1B");
    EXPECT_EQ(screen.PollKey(), "");
    EXPECT_EQ(screen.PendingKeys(), 0u);
}

TEST(SimulatedMachine, KeysAreTypedByNameThroughTheKeyboard) {
    // Typed by name, as the headless program reads it (key_names_test.cpp has the names), so
    // the key string comes out of the keyboard's own tables; a name no key has is refused.
    const struct {
        const char* name;
        std::string key;
    } cases[] = {{"G", "g"}, {"Up", std::string("\0H", 2)}, {"Ctrl+C", "\x03"}};
    for (const auto& c : cases) {
        SimulatedMachine screen;
        screen.QueueKey(c.name);
        EXPECT_EQ(screen.PollKey(), c.key) << c.name;
        EXPECT_EQ(screen.PendingKeys(), 0u) << c.name;
    }
    SimulatedMachine screen;
    EXPECT_THROW(screen.QueueKey("NoSuchKey"), std::invalid_argument);
    EXPECT_THROW(screen.QueueKey("ab"), std::invalid_argument);
}

TEST(SimulatedMachine, TheClockRunsOnSimulatedTimeAndWrapsAtMidnight) {
    struct Case {
        const char* name;
        double set;
        double low;  // the first read lies in low .. low + 0.01 (a float near 86400: 1/128 s)
        bool wraps;  // a read within 0.1 s has passed midnight
    };
    const Case cases[] = {
        {"in the day", 100.0, 100.0, false},
        {"just before midnight", 86399.95, 86399.95, true},
        {"set past midnight", 86400.0 + 5.0, 5.0, false},
        {"set before midnight", -1.0, 86399.0, true},
    };
    for (const Case& c : cases) {
        SimulatedMachine screen;
        screen.SetClock(c.set);
        const double first = screen.SecondsSinceMidnight();
        EXPECT_GE(first, c.low) << c.name;
        EXPECT_LE(first, c.low + 0.01) << c.name;
        bool wrapped = false;
        double last = first;
        const std::uint64_t start_ms = screen.Simulated().now_ms;
        while (screen.Simulated().now_ms < start_ms + 1100) {
            const double next = screen.SecondsSinceMidnight();
            wrapped = wrapped || next < last;
            EXPECT_LT(next, 86400.0) << c.name;
            last = next;
        }
        EXPECT_EQ(wrapped, c.wraps) << c.name;
        EXPECT_NEAR(screen.ClockNow(), last, 0.01) << c.name;
    }
}

TEST(SimulatedMachine, ModesBeepAndEnd) {
    SimulatedMachine screen;
    screen.SetGraphicsMode();
    screen.SetPaletteEntry(2, MakePaletteColor(9, 9, 9));
    screen.FillBox(0, 0, 639, 479, 2);
    screen.ClearScreen();
    EXPECT_EQ(screen.Screen().Pixel(320, 240), 0);
    EXPECT_EQ(screen.Screen().PaletteEntry(2), MakePaletteColor(9, 9, 9));
    screen.FillBox(0, 0, 639, 479, 2);
    screen.SetGraphicsMode();
    EXPECT_EQ(screen.Screen().Pixel(320, 240), 0);
    EXPECT_EQ(screen.Screen().PaletteEntry(2), kDefaultPalette[2]);

    screen.Beep();
    screen.Beep();
    EXPECT_EQ(screen.BeepCount(), 2);
    EXPECT_FALSE(screen.Ended());
    EXPECT_THROW(screen.EndProgram(), ProgramEnded);
    EXPECT_TRUE(screen.Ended());
}

}  // namespace
}  // namespace tvq
