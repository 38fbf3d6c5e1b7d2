// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Start-up and the screen it draws: the call order, and the picture pixel by pixel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "app/draw_screen.h"
#include "app/program.h"
#include "device/testing/headless_screen.h"
#include "device/testing/recording_screen.h"
#include "logic/logic_support.h"
#include "support/golden.h"

namespace tvq {
namespace {

using ::testing::ElementsAreArray;
using testing::PaletteLine;
using testing::TextAttributeLine;
using testing::WriteTextLine;

std::string Box(int x1, int y1, int x2, int y2) {
    return "DrawBox(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
           "," + std::to_string(y2) + ",15)";
}
std::string Fill(int x1, int y1, int x2, int y2, int attribute) {
    return "FillBox(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
           "," + std::to_string(y2) + "," + std::to_string(attribute) + ")";
}
std::string Seed(int x, int y) {
    return "BorderFill(" + std::to_string(x) + "," + std::to_string(y) + ",12,15)";
}

// DrawScreen's calls, written out in full.
std::vector<std::string> ExpectedDrawScreenTrace() {
    return {
        TextAttributeLine(14),
        WriteTextLine(2, 26, "T E L V A R D I Q U O S M E N A"),
        WriteTextLine(4, 1, "   v       v       v"),
        WriteTextLine(25, 1, "   ^       ^       ^"),
        WriteTextLine(26, 1, "    BLUE    GREEN    RED"),
        WriteTextLine(28, 1, "     00       00      00"),
        Box(19, 61, 83, 381),
        Box(19, 42, 36, 396),
        Fill(37, 62, 82, 380, 9),
        Box(83, 61, 147, 381),
        Box(83, 42, 100, 396),
        Fill(101, 62, 146, 380, 10),
        Box(147, 61, 211, 381),
        Box(147, 42, 164, 396),
        Fill(165, 62, 210, 380, 11),
        Box(280, 61, 600, 381),
        TextAttributeLine(15),
        WriteTextLine(10, 45, "       MAGENTA"),
        WriteTextLine(11, 45,
                      "  \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"),
        WriteTextLine(12, 45, "BLUE    GREEN    RED"),
        WriteTextLine(13, 45,
                      "  \xC3\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xB4"),
        WriteTextLine(14, 45, "  \xB3 CYAN  \xB3 YELLOW\xB3"),
        WriteTextLine(15, 45,
                      "  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"),
        WriteTextLine(16, 45, "     BLACK/WHITE"),
        Seed(418, 150),
        Seed(458, 150),
        Seed(355, 180),
        Seed(355, 185),
        Seed(427, 180),
        Seed(492, 180),
        Seed(507, 182),
        Seed(403, 214),
        Seed(482, 214),
        Seed(395, 244),
        Seed(395, 249),
        Seed(410, 245),
        Seed(430, 226),
        Seed(438, 226),
        Seed(281, 62),
        WriteTextLine(27, 39, "RESET  COLORS        EXIT TO DOS"),
        Box(280, 404, 600, 437),
        "DrawLine(440,404,440,437,15)",
    };
}

TEST(StartUpTraceTest, IssuesItsCallsInTheDocumentedOrder) {
    RecordingScreen screen;
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();

    std::vector<std::string> expected{
        "ClearScreen()",   "SetGraphicsMode()", PaletteLine(0, 48 * 65536), PaletteLine(4, 48),
        PaletteLine(9, 0), PaletteLine(10, 0),  PaletteLine(11, 0),         PaletteLine(12, 0),
    };
    for (const std::string& line : ExpectedDrawScreenTrace()) expected.push_back(line);
    EXPECT_THAT(screen.Calls(), ElementsAreArray(expected));
    EXPECT_EQ(program.Mixer().State().selectedChannel, "R");
    EXPECT_EQ(program.MouseServices().mousePresent, 0);
}

// The screen after start-up, without a mouse.
class StartUpScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        screen_ = new HeadlessScreen;
        NoMouseDriver noMouse;
        Program program(*screen_, noMouse);
        program.StartUpBeforeMainLoop();
    }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    static int Pixel(int x, int y) { return screen_->Screen().Pixel(x, y); }

    static HeadlessScreen* screen_;
};
HeadlessScreen* StartUpScreenTest::screen_ = nullptr;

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
    EXPECT_EQ(s.PaletteEntry(ATTR_TEXT), MakePaletteColor(63, 63, 21));
    EXPECT_EQ(s.PaletteEntry(ATTR_WHITE), MakePaletteColor(63, 63, 63));
}

TEST_F(StartUpScreenTest, DrawsOnlyTheScreensAttributes) {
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
    EXPECT_GT(mixInside, 319 * 319 * 9 / 10);
}

TEST_F(StartUpScreenTest, ButtonFrameAndDividerAreWhole) {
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
    auto cell = [](int row, int column) {
        return Region{(column - 1) * 8, (row - 1) * 16, column * 8 - 1, row * 16 - 1, 40};
    };
    // Between the verticals of columns 47, 55 and 63, rows 13 to 15.
    const Region cyanCompartment{46 * 8, 12 * 16, 55 * 8 - 1, 15 * 16 - 1, 9 * 8 * 48};
    const Region yellowCompartment{54 * 8, 12 * 16, 63 * 8 - 1, 15 * 16 - 1, 9 * 8 * 48};
    const std::array<Region, 14> regions{
        cell(10, 53), cell(10, 58), cell(12, 45),    cell(12, 45),     cell(12, 54),
        cell(12, 62), cell(12, 64), cell(14, 51),    cell(14, 61),     cell(16, 50),
        cell(16, 50), cell(16, 52), cyanCompartment, yellowCompartment};

    HeadlessScreen screen;
    screen.SetGraphicsMode();
    DrawScreenTexts(screen);
    DrawMeterColumns(screen);
    DrawSwatchFrame(screen);
    DrawColorDiagram(screen);

    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Region& r = regions[i];
        std::vector<std::uint8_t> before(screen.Screen().Pixels(),
                                         screen.Screen().Pixels() + kScreenWidth * kScreenHeight);
        const FillSeed seed = kDiagramFillSeeds[i];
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
        EXPECT_GT(changed, 0) << "seed " << i + 1 << " lies on a stroke";
        EXPECT_LE(changed, r.maxPixels) << "seed " << i + 1;
    }
}

}  // namespace
}  // namespace tvq
