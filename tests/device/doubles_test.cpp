// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The host-less screens tests drive the program with: HeadlessScreen and RecordingScreen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/testing/headless_screen.h"
#include "device/testing/recording_screen.h"

namespace tvq {
namespace {

using ::testing::ElementsAre;

TEST(RecordingScreen, LogsEveryCallInItsOneLineForm) {
    RecordingScreen screen;
    screen.SetClock(12.34, 0.5);
    screen.QueueKeys({std::string("\0H", 2), "q"});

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
    EXPECT_FLOAT_EQ(screen.SecondsSinceMidnight(), 12.34f);
    EXPECT_FLOAT_EQ(screen.SecondsSinceMidnight(), 12.84f);
    EXPECT_THROW(screen.EndProgram(), ProgramEnded);

    EXPECT_THAT(
        screen.Calls(),
        ElementsAre("ClearScreen()", "SetGraphicsMode()", "SetPaletteEntry(12,4128768)",
                    "SetTextAttribute(14)", "WriteText(28,6,\"00       00      00\")",
                    "WriteText(1,1,\"\\xDA\\xC4\\x00\\x7F~ \"\\\")", "DrawLine(440,404,440,437,15)",
                    "DrawBox(-1,2,3,4,5)", "FillBox(1,2,3,4,5)", "BorderFill(418,150,12,15)",
                    "PollKey()=\"\\x00H\"", "PollKey()=\"q\"", "PollKey()=\"\"", "Beep()",
                    "SecondsSinceMidnight()=12.34", "SecondsSinceMidnight()=12.84",
                    "EndProgram()"));
}

TEST(RecordingScreen, ForwardsToTheHeadlessScreen) {
    RecordingScreen recording;
    HeadlessScreen plain;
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

TEST(HeadlessScreen, KeysComeOutInScriptOrderThenNothing) {
    HeadlessScreen screen;
    EXPECT_EQ(screen.PollKey(), "");
    screen.QueueKey("a");
    screen.QueueKeys({std::string("\0P", 2), "\r", "\x1B"});
    EXPECT_EQ(screen.PendingKeys(), 4u);
    EXPECT_EQ(screen.PollKey(), "a");
    EXPECT_EQ(screen.PollKey(), std::string("\0P", 2));
    EXPECT_EQ(screen.PollKey(), "\r");
    EXPECT_EQ(screen.PollKey(), "\x1B");
    EXPECT_EQ(screen.PollKey(), "");
    EXPECT_EQ(screen.PendingKeys(), 0u);
}

TEST(HeadlessScreen, ClockAdvancesOnEveryReadAndWrapsAtMidnight) {
    struct Case {
        const char* name;
        double now;
        double step;
        std::vector<float> reads;
    };
    const std::vector<Case> cases = {
        {"default step", 100.0, 0.01, {100.0f, 100.01f, 100.02f}},
        {"across midnight", 86399.5, 0.25, {86399.5f, 86399.75f, 0.0f, 0.25f}},
        {"set past midnight", 86400.0 + 5.0, 1.0, {5.0f, 6.0f}},
        {"set before midnight", -1.0, 0.5, {86399.0f, 86399.5f, 0.0f}},
        {"stopped clock", 42.0, 0.0, {42.0f, 42.0f}},
    };
    for (const Case& c : cases) {
        HeadlessScreen screen;
        screen.SetClock(c.now, c.step);
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            EXPECT_NEAR(screen.SecondsSinceMidnight(), c.reads[i], 0.005) << c.name << " #" << i;
        }
    }
    HeadlessScreen screen;
    screen.SetClock(86399.99);
    screen.SecondsSinceMidnight();
    EXPECT_GE(screen.ClockNow(), 0.0);
    EXPECT_LT(screen.ClockNow(), 86400.0);
}

TEST(HeadlessScreen, ModesBeepAndEnd) {
    HeadlessScreen screen;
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
