// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Start-up and the screen it draws: the calls that matter, and the picture pixel by pixel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "app/draw_screen.h"
#include "app/program.h"
#include "device/testing/recording_screen.h"
#include "device/testing/simulated_machine.h"
#include "logic/logic_support.h"
#include "support/golden.h"

namespace tvq {
namespace {

using ::testing::ElementsAre;
using testing::PaletteLine;

// Start-up as the program's calls show it: what must come first, what must not happen, and
// the picture it leaves; the drawing itself is judged by the picture, not call by call.
TEST(StartUpTraceTest, SetsTheModeAndPaletteBeforeDrawingAndNeitherWaitsNorBeeps) {
    RecordingScreen screen;
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    const std::vector<std::string>& calls = screen.Calls();

    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "ClearScreen()");
    EXPECT_EQ(calls[1], "SetGraphicsMode()");
    // The palette, background to mix, is programmed before anything is drawn and never again:
    // every later change of colour is a palette change alone.
    std::vector<std::string> palette;
    // The size of the log stands for no drawing seen yet. While it holds, every palette index is
    // below it and passes; once the first other call replaces it, a later palette call fails.
    std::size_t firstDrawing = calls.size();
    for (std::size_t i = 2; i < calls.size(); ++i) {
        const std::string name = calls[i].substr(0, calls[i].find('('));
        if (name == "SetPaletteEntry") {
            EXPECT_LT(i, firstDrawing) << calls[i] << " after the drawing began";
            palette.push_back(calls[i]);
        } else if (firstDrawing == calls.size()) {
            firstDrawing = i;
        }
        for (const char* never : {"ClearScreen", "SetGraphicsMode", "PollKey", "Beep",
                                  "SecondsSinceMidnight", "EndProgram"}) {
            EXPECT_NE(name, never) << "call " << i << " of start-up";
        }
    }
    // A colour packs blue above green above red, so 48 * 65536 is a dark blue and 48 a dark red.
    // Entries 9 to 12, the three bars and the mix, start black. ElementsAre fixes the order and
    // the number as well, so an additional palette call fails.
    EXPECT_THAT(palette,
                ElementsAre(PaletteLine(0, 48 * 65536), PaletteLine(4, 48), PaletteLine(9, 0),
                            PaletteLine(10, 0), PaletteLine(11, 0), PaletteLine(12, 0)));
    EXPECT_LT(firstDrawing, calls.size()) << "nothing was drawn";
    EXPECT_TRUE(MatchesGolden(screen.Screen(), "startup_screen"));
    EXPECT_EQ(program.Mixer().State().selectedChannel, "R");
    EXPECT_EQ(program.MouseServices().mousePresent, 0);
}

// The screen after start-up, without a mouse.
class StartUpScreenTest : public ::testing::Test {
protected:
    // Start-up runs once for the whole suite because the tests only read the picture; a test that
    // drew would change it for those after it. The program and its driver end with this function,
    // while the machine lives until TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        screen_ = new SimulatedMachine;
        NoMouseDriver noMouse;
        Program program(*screen_, noMouse);
        program.StartUpBeforeMainLoop();
    }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    static int Pixel(int x, int y) { return screen_->Screen().Pixel(x, y); }

    static SimulatedMachine* screen_;
};
SimulatedMachine* StartUpScreenTest::screen_ = nullptr;

TEST_F(StartUpScreenTest, MatchesTheGoldenPicture) {
    EXPECT_TRUE(MatchesGolden(screen_->Screen(), "startup_screen"));
}

TEST_F(StartUpScreenTest, PaletteIsDarkBlueWithBlackBarsAndSwatch) {
    const SoftwareScreen& s = screen_->Screen();
    EXPECT_EQ(s.PaletteEntry(ATTR_BACKGROUND), MakePaletteColor(0, 0, 48));
    EXPECT_EQ(s.PaletteEntry(ATTR_SELECTED), MakePaletteColor(48, 0, 0));
    for (int attribute : {ATTR_BLUE_BAR, ATTR_GREEN_BAR, ATTR_RED_BAR, ATTR_MIX}) {
        EXPECT_EQ(s.PaletteEntry(attribute), 0) << attribute;
    }
    // Start-up's own palette calls carry only 48 * 65536, 48 and 0, so these two colours must come
    // with the graphics mode.
    EXPECT_EQ(s.PaletteEntry(ATTR_TEXT), MakePaletteColor(63, 63, 21));
    EXPECT_EQ(s.PaletteEntry(ATTR_WHITE), MakePaletteColor(63, 63, 63));
}

TEST_F(StartUpScreenTest, DrawsOnlyTheScreensAttributes) {
    // Attribute 4 is not listed although start-up programs it, since no pixel carries it yet.
    // std::includes needs sorted ranges, which std::set supplies.
    const std::set<int> allowed{0, 9, 10, 11, 12, 14, 15};
    std::set<int> seen;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) seen.insert(Pixel(x, y));
    }
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end()));
    EXPECT_EQ(seen, allowed) << "every attribute of the picture appears";
}

TEST_F(StartUpScreenTest, TextsAndPlaceholdersStandInTheirCells) {
    const SoftwareScreen& s = screen_->Screen();
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    // Row, column and length count character cells from 1. The title has 16 letters and 15 spaces,
    // hence 31.
    EXPECT_EQ(testing::DecodeText(s, 2, 26, 31, ATTR_TEXT, upper),
              "T E L V A R D I Q U O S M E N A");
    EXPECT_EQ(testing::DecodeText(s, 26, 1, 24, ATTR_TEXT, upper), "    BLUE    GREEN    RED");
    EXPECT_EQ(testing::DecodeText(s, 28, 6, 19, ATTR_TEXT, testing::kHexAlphabet),
              "00       00      00");
    // The divider x = 440 crosses the spaces between the two button texts.
    EXPECT_EQ(testing::DecodeText(s, 27, 39, 13, ATTR_WHITE, upper), "RESET  COLORS");
    EXPECT_EQ(testing::DecodeText(s, 27, 60, 11, ATTR_WHITE, upper), "EXIT TO DOS");
}

TEST_F(StartUpScreenTest, FramesStayUnbrokenWhereTheArrowRowsCrossThem) {
    // Left edges of the three columns, 64 pixels apart, so one frame's right edge is the next
    // one's left: 19 + 64 = 83. A strip is narrower but taller than its frame, y 42 to 396 against
    // 61 to 381. These lines cut the text rows that hold the arrows, so an arrow drawn after them
    // could leave gaps.
    for (int x0 : {19, 83, 147}) {
        for (int x = x0; x <= x0 + 64; ++x) {
            EXPECT_EQ(Pixel(x, 61), ATTR_WHITE) << "frame top x=" << x;
            EXPECT_EQ(Pixel(x, 381), ATTR_WHITE) << "frame bottom x=" << x;
        }
        for (int x = x0; x <= x0 + 17; ++x) {
            EXPECT_EQ(Pixel(x, 42), ATTR_WHITE) << "strip top x=" << x;
            EXPECT_EQ(Pixel(x, 396), ATTR_WHITE) << "strip bottom x=" << x;
        }
        for (int y = 42; y <= 396; ++y) {
            EXPECT_EQ(Pixel(x0, y), ATTR_WHITE) << "strip left x=" << x0 << " y=" << y;
            EXPECT_EQ(Pixel(x0 + 17, y), ATTR_WHITE) << "strip right x=" << x0 + 17 << " y=" << y;
        }
        for (int y = 61; y <= 381; ++y) {
            EXPECT_EQ(Pixel(x0 + 64, y), ATTR_WHITE) << "frame right x=" << x0 + 64 << " y=" << y;
        }
        // The arrows survive in the strip above and below the frame.
        bool arrowInk = false;
        // The arrow's text row covers y 48 to 63 and the frame's top runs through it at 61, so
        // only the part above is searched. x0 + 5 to x0 + 12 is one character cell, 24 to 31 in
        // the first column.
        for (int y = 48; y < 61; ++y) {
            for (int x = x0 + 5; x <= x0 + 12; ++x) arrowInk |= Pixel(x, y) == ATTR_TEXT;
        }
        EXPECT_TRUE(arrowInk) << "down arrow of column x0=" << x0;
        arrowInk = false;
        for (int y = 384; y < 396; ++y) {
            for (int x = x0 + 5; x <= x0 + 12; ++x) arrowInk |= Pixel(x, y) == ATTR_TEXT;
        }
        EXPECT_TRUE(arrowInk) << "up arrow of column x0=" << x0;
    }
}

TEST_F(StartUpScreenTest, BarsFillTheFramesRightOfTheStrips) {
    for (int column = 1; column <= 3; ++column) {
        const int x0 = 19 + 64 * (column - 1);
        for (int y = 62; y <= 380; ++y) {
            // The bar fills the space between strip and frame, x = 37 to 82 in the first column,
            // with attribute 9, 10 or 11, so each bar can be recoloured through a palette entry of
            // its own.
            for (int x = x0 + 18; x <= x0 + 63; ++x) {
                ASSERT_EQ(Pixel(x, y), 8 + column) << x << "," << y;
            }
            for (int x = x0 + 1; x <= x0 + 16; ++x) {
                ASSERT_EQ(Pixel(x, y), ATTR_BACKGROUND) << x << "," << y;
            }
        }
    }
}

TEST_F(StartUpScreenTest, MixFillsCoverTheSwatchAndStayInsideIt) {
    int mixInside = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x > 280 && x < 600 && y > 61 && y < 381;
            const int p = Pixel(x, y);
            if (inside) {
                ASSERT_TRUE(p == ATTR_MIX || p == ATTR_WHITE) << x << "," << y << " is " << p;
                mixInside += p == ATTR_MIX;
            } else {
                ASSERT_NE(p, ATTR_MIX) << x << "," << y;
            }
        }
    }
    // The interior has 319 * 319 = 101761 pixels. At least 91585 must be mix, which leaves up to
    // 10176 for white strokes.
    EXPECT_GT(mixInside, 319 * 319 * 9 / 10);
}

TEST_F(StartUpScreenTest, ButtonFrameAndDividerAreWhole) {
    // Presses are judged by these same lines: reset takes x = 280 to 440 with the divider, exit
    // 441 to 600, and the lower line at 437 answers to neither.
    for (int x = 280; x <= 600; ++x) {
        EXPECT_EQ(Pixel(x, 404), ATTR_WHITE) << x;
        EXPECT_EQ(Pixel(x, 437), ATTR_WHITE) << x;
    }
    for (int y = 404; y <= 437; ++y) {
        EXPECT_EQ(Pixel(280, y), ATTR_WHITE) << y;
        EXPECT_EQ(Pixel(440, y), ATTR_WHITE) << y;
        EXPECT_EQ(Pixel(600, y), ATTR_WHITE) << y;
    }
}

// Each seed of the diagram, run by hand on the picture as it stands before the fills, paints
// a small region inside its own cell or compartment.
TEST(DiagramFillTest, EachSeedFillsOnlyItsOwnCounterOrCompartment) {
    struct Region {
        int left, top, right, bottom;
        int maxPixels;
    };
    // Turns a text cell counted from 1 into inclusive pixel bounds: row 10, column 53 is x 416 to
    // 423, y 144 to 159. The cap of 40 out of 128 pixels rejects a fill that takes the ground
    // around a letter instead of the hole in it.
    auto cell = [](int row, int column) {
        return Region{(column - 1) * 8, (row - 1) * 16, column * 8 - 1, row * 16 - 1, 40};
    };
    // Between the verticals of columns 47, 55 and 63, rows 13 to 15.
    const Region cyanCompartment{46 * 8, 12 * 16, 55 * 8 - 1, 15 * 16 - 1, 9 * 8 * 48};
    const Region yellowCompartment{54 * 8, 12 * 16, 63 * 8 - 1, 15 * 16 - 1, 9 * 8 * 48};
    // Listed in the order of kDiagramFillSeeds, because the loop pairs the two by index. Cells
    // (12, 45) and (16, 50) stand twice: each takes two seeds, and the second must still find
    // something to paint.
    const std::array<Region, 14> regions{
        cell(10, 53), cell(10, 58), cell(12, 45),    cell(12, 45),     cell(12, 54),
        cell(12, 62), cell(12, 64), cell(14, 51),    cell(14, 61),     cell(16, 50),
        cell(16, 50), cell(16, 52), cyanCompartment, yellowCompartment};

    // The parts are drawn directly, without Program, to have the picture before any fill. No
    // palette is set, as only attributes are compared.
    SimulatedMachine screen;
    screen.SetGraphicsMode();
    DrawScreenTexts(screen);
    DrawMeterColumns(screen);
    DrawSwatchFrame(screen);
    DrawColorDiagram(screen);

    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Region& r = regions[i];
        // Taken anew for each seed, because earlier fills stay on the screen and would otherwise
        // be counted again.
        std::vector<std::uint8_t> before(screen.Screen().Pixels(),
                                         screen.Screen().Pixels() + kScreenWidth * kScreenHeight);
        const FillSeed seed = kDiagramFillSeeds[i];
        // The fill spreads until it meets white, so a gap in a stroke or a misplaced seed lets it
        // run out of its region.
        screen.BorderFill(seed.x, seed.y, ATTR_MIX, ATTR_WHITE);
        int changed = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                if (screen.Screen().Pixel(x, y) == before[y * kScreenWidth + x]) continue;
                ++changed;
                EXPECT_TRUE(x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
                    << "seed " << i + 1 << " painted " << x << "," << y;
            }
        }
        // The count is also 0 when an earlier seed has already filled the same area.
        EXPECT_GT(changed, 0) << "seed " << i + 1 << " lies on a stroke";
        EXPECT_LE(changed, r.maxPixels) << "seed " << i + 1;
    }
}

}  // namespace
}  // namespace tvq
