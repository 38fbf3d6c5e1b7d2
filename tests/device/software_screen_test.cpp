// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The software screen's drawing primitives, palette and conversion.
#include "device/machine/software_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "device/machine/font.h"

namespace tvq {
namespace {

using Point = std::pair<int, int>;

// Returns a set, so the order of drawing and pixels drawn twice make no difference. The attribute
// asked for should not be on the screen already; a fresh screen is all 0.
std::set<Point> PixelsOf(const SoftwareScreen& screen, int attribute) {
    std::set<Point> points;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (screen.Pixel(x, y) == attribute) points.insert({x, y});
        }
    }
    return points;
}

// Counts stored attributes and not colours, so palette changes have no effect on the result.
int CountOf(const SoftwareScreen& screen, int attribute) {
    return static_cast<int>(
        std::count(screen.Pixels(), screen.Pixels() + kScreenWidth * kScreenHeight, attribute));
}

// ---------------------------------------------------------------------------------------------
// Reset, palette, conversion

TEST(SoftwareScreenPalette, ResetLoadsTheStandardPaletteAndBlanksTheScreen) {
    const std::array<std::array<int, 3>, 16> expected = {{{0, 0, 0},
                                                          {0, 0, 42},
                                                          {0, 42, 0},
                                                          {0, 42, 42},
                                                          {42, 0, 0},
                                                          {42, 0, 42},
                                                          {42, 21, 0},
                                                          {42, 42, 42},
                                                          {21, 21, 21},
                                                          {21, 21, 63},
                                                          {21, 63, 21},
                                                          {21, 63, 63},
                                                          {63, 21, 21},
                                                          {63, 21, 63},
                                                          {63, 63, 21},
                                                          {63, 63, 63}}};
    SoftwareScreen screen;
    // Pixels, palette and text attribute are all changed first, so that Reset has something to
    // undo in each.
    screen.FillBox(0, 0, 639, 479, 9);
    screen.SetPaletteEntry(3, MakePaletteColor(1, 2, 3));
    screen.SetTextAttribute(4);
    screen.Reset();
    for (int i = 0; i < 16; ++i) {
        const auto& [r, g, b] = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(screen.PaletteEntry(i), MakePaletteColor(r, g, b)) << "attribute " << i;
        // The constant table and the palette loaded into the screen are checked separately against
        // the same literal levels.
        EXPECT_EQ(kDefaultPalette[static_cast<std::size_t>(i)], MakePaletteColor(r, g, b));
    }
    EXPECT_EQ(CountOf(screen, 0), kScreenWidth * kScreenHeight);
    EXPECT_EQ(screen.TextAttribute(), 15);
}

TEST(SoftwareScreenPalette, ClearBlanksPixelsButKeepsThePalette) {
    SoftwareScreen screen;
    screen.SetPaletteEntry(12, MakePaletteColor(10, 20, 30));
    // Attribute 12 is drawn as well as redefined, so there is something to blank while its palette
    // entry has to stay.
    screen.FillBox(10, 10, 20, 20, 12);
    screen.Clear();
    EXPECT_EQ(CountOf(screen, 0), kScreenWidth * kScreenHeight);
    EXPECT_EQ(screen.PaletteEntry(12), MakePaletteColor(10, 20, 30));
}

TEST(SoftwareScreenPalette, LevelsScaleFrom6To8BitsRounded) {
    const std::vector<std::pair<int, int>> cases = {{0, 0},    {1, 4},    {21, 85},  {31, 125},
                                                    {32, 130}, {42, 170}, {62, 251}, {63, 255}};
    for (const auto& [level, expected] : cases) {
        EXPECT_EQ(Level6To8(level), expected) << "level " << level;
        // Checks the table itself against the exact ratio. Level 31 gives 125.48 and rounds down
        // to 125; level 32 gives 129.52 and rounds up to 130.
        EXPECT_EQ(Level6To8(level), static_cast<int>(std::lround(level * 255.0 / 63.0)));
    }
    // Levels 63, 21 and 42 become FF, 55 and AA, below an alpha of FF.
    EXPECT_EQ(PaletteColorToArgb(MakePaletteColor(63, 21, 42)), 0xFFFF55AAu);
    EXPECT_EQ(PaletteColorToArgb(MakePaletteColor(0, 0, 0)), 0xFF000000u);
}

TEST(SoftwareScreenPalette, ConvertsEveryAttributeThroughTheCurrentPaletteIntoPitchedRows) {
    SoftwareScreen screen;
    for (int a = 0; a < 16; ++a) screen.FillBox(a * 40, 0, a * 40 + 39, 479, a);
    screen.SetPaletteEntry(5, MakePaletteColor(63, 0, 21));

    // The pitch counts 32-bit words, not bytes: row y starts at y * 647, and its last 7 words lie
    // outside the picture.
    constexpr int kPitch = kScreenWidth + 7;  // padding must stay untouched
    constexpr std::uint32_t kUntouched = 0x12345678u;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kPitch) * kScreenHeight, kUntouched);
    screen.ConvertToArgb(argb.data(), kPitch);

    // The first, a middle and the last row are sampled at both ends of each bar, where a wrong
    // offset or pitch would show.
    for (int y : {0, 123, 479}) {
        for (int a = 0; a < 16; ++a) {
            for (int x : {a * 40, a * 40 + 39}) {
                EXPECT_EQ(argb[static_cast<std::size_t>(y * kPitch + x)],
                          PaletteColorToArgb(screen.PaletteEntry(a)))
                    << "x " << x << " y " << y;
            }
        }
        for (int x = kScreenWidth; x < kPitch; ++x) {
            EXPECT_EQ(argb[static_cast<std::size_t>(y * kPitch + x)], kUntouched);
        }
    }
    // Attribute 5 was redefined after its bar was drawn. Pixels hold attributes, so the conversion
    // must use the new levels 63, 0, 21.
    EXPECT_EQ(argb[5 * 40], 0xFFFF0055u);
    EXPECT_EQ(argb[14 * 40], 0xFFFFFF55u);  // default 14 = 63,63,21
    EXPECT_EQ(argb[15 * 40], 0xFFFFFFFFu);
    EXPECT_EQ(argb[1 * 40], 0xFF0000AAu);
    EXPECT_EQ(argb[6 * 40], 0xFFAA5500u);  // brown, not dark yellow
}

// The page's order: the same frame with red and blue swapped in every word, which on a
// little-endian machine is the bytes R, G, B, A of a canvas.
TEST(SoftwareScreenPalette, ConvertsIntoTheCanvasByteOrderOnRequest) {
    SoftwareScreen screen;
    for (int a = 0; a < 16; ++a) screen.FillBox(a * 40, 0, a * 40 + 39, 479, a);
    screen.SetPaletteEntry(5, MakePaletteColor(63, 0, 21));
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    std::vector<std::uint32_t> abgr(argb.size());
    screen.ConvertToArgb(argb.data(), kScreenWidth);
    screen.ConvertToArgb(abgr.data(), kScreenWidth, PixelOrder::kAbgr);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // Both buffers come from the same unchanged screen, so any difference beyond the swapped
        // channels is an error of the conversion.
        ASSERT_EQ(abgr[i], ArgbToAbgr(argb[i])) << i;
    }
    // Swapping red FF and blue 55 turns 0xFFFF0055 into 0xFF5500FF; alpha and green stay where
    // they are.
    EXPECT_EQ(abgr[5 * 40], 0xFF5500FFu);
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, &abgr[5 * 40], sizeof bytes);
    // The order of bytes in memory depends on the machine, so it is checked on little-endian ones
    // alone. The word comparisons above hold everywhere.
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(bytes[0], 0xFF);  // R
        EXPECT_EQ(bytes[1], 0x00);  // G
        EXPECT_EQ(bytes[2], 0x55);  // B
        EXPECT_EQ(bytes[3], 0xFF);  // A
    }
}

TEST(SoftwareScreenPalette, PaletteEntriesKeepSixBitsAndAttributesFourBits) {
    SoftwareScreen screen;
    // Entry 19 keeps its low four bits and becomes 3; level 65 keeps its low six bits and becomes
    // 1.
    screen.SetPaletteEntry(16 + 3, MakePaletteColor(64 + 1, 2, 3));
    EXPECT_EQ(screen.PaletteEntry(3), MakePaletteColor(1, 2, 3));
    // 0x1E keeps its low four bits, 0xE, which is 14.
    screen.SetPixel(1, 1, 0x1E);
    EXPECT_EQ(screen.Pixel(1, 1), 14);
    // With all bits of -1 set, the low four give 15.
    screen.FillBox(2, 2, 3, 3, -1);
    EXPECT_EQ(screen.Pixel(2, 2), 15);
}

// ---------------------------------------------------------------------------------------------
// Generation counters

TEST(SoftwareScreenGeneration, DrawingBumpsPixelsAndPaletteChangesBumpPalette) {
    using Op = void (*)(SoftwareScreen&);
    // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
    // run them all.
    const std::vector<std::pair<const char*, Op>> drawing = {
        {"SetPixel", [](SoftwareScreen& s) { s.SetPixel(3, 3, 1); }},
        {"DrawLine", [](SoftwareScreen& s) { s.DrawLine(0, 0, 9, 4, 2); }},
        {"DrawBox", [](SoftwareScreen& s) { s.DrawBox(1, 1, 9, 9, 3); }},
        {"FillBox", [](SoftwareScreen& s) { s.FillBox(1, 1, 9, 9, 4); }},
        {"BorderFill", [](SoftwareScreen& s) { s.BorderFill(5, 5, 6, 15); }},
        {"WriteText", [](SoftwareScreen& s) { s.WriteText(1, 1, "A"); }},
        {"Clear", [](SoftwareScreen& s) { s.Clear(); }},
    };
    for (const auto& [name, op] : drawing) {
        // A new screen for each operation keeps one from influencing the next. It is blank, so the
        // border fill at (5, 5) finds no border and really paints.
        SoftwareScreen screen;
        const auto pixels = screen.PixelGeneration();
        const auto palette = screen.PaletteGeneration();
        op(screen);
        // Any increase is accepted; how many steps one drawing call takes is left open.
        EXPECT_GT(screen.PixelGeneration(), pixels) << name;
        EXPECT_EQ(screen.PaletteGeneration(), palette) << name;
    }

    SoftwareScreen screen;
    const auto pixels = screen.PixelGeneration();
    const auto palette = screen.PaletteGeneration();
    screen.SetPaletteEntry(4, MakePaletteColor(1, 1, 1));
    EXPECT_GT(screen.PaletteGeneration(), palette);
    // The two counters must move independently: new colours do not count as changed pixels.
    EXPECT_EQ(screen.PixelGeneration(), pixels);
    screen.Reset();
    EXPECT_GT(screen.PixelGeneration(), pixels);
}

// ---------------------------------------------------------------------------------------------
// Lines

struct LineCase {
    // The name appears in failure messages; both ends belong to the line.
    const char* name;
    int x1, y1, x2, y2;
};

const std::vector<LineCase> kLines = {
    {"single point", 100, 100, 100, 100},   {"horizontal right", 10, 20, 30, 20},
    {"horizontal left", 30, 21, 10, 21},    {"vertical down", 40, 10, 40, 50},
    {"vertical up", 41, 50, 41, 10},        {"octant 0 (ENE)", 100, 100, 130, 111},
    {"octant 1 (NNE)", 100, 100, 111, 130}, {"octant 2 (NNW)", 100, 100, 89, 130},
    {"octant 3 (WNW)", 100, 100, 70, 111},  {"octant 4 (WSW)", 100, 100, 70, 89},
    {"octant 5 (SSW)", 100, 100, 89, 70},   {"octant 6 (SSE)", 100, 100, 111, 70},
    {"octant 7 (ESE)", 100, 100, 130, 89},  {"45 degrees down right", 5, 5, 25, 25},
    {"45 degrees up right", 5, 45, 25, 25}, {"one step", 7, 7, 8, 8},
    {"shallow half slope", 0, 0, 9, 4},     {"corner to corner", 0, 0, 639, 479},
    {"other diagonal", 639, 0, 0, 479},
};

// The defining properties of a Bresenham line: both ends, one pixel for every step along
// the major axis, each within half a pixel of the ideal line on the minor axis.
void ExpectBresenhamLine(const std::set<Point>& pixels, const LineCase& line) {
    const int dx = line.x2 - line.x1;
    const int dy = line.y2 - line.y1;
    // At exactly 45 degrees both axes have the same number of steps, and x is taken as the major
    // one.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Counting both ends gives one pixel more than there are steps: from (100, 100) to (130, 111)
    // there are 30 steps and 31 pixels.
    EXPECT_EQ(static_cast<int>(pixels.size()), steps + 1) << line.name;
    EXPECT_TRUE(pixels.count({line.x1, line.y1})) << line.name << ": first end missing";
    EXPECT_TRUE(pixels.count({line.x2, line.y2})) << line.name << ": last end missing";
    std::set<int> majors;
    for (const auto& [x, y] : pixels) {
        majors.insert(xMajor ? x : y);
        // A single point has no direction, and dividing by its zero length must be avoided.
        if (steps == 0) continue;
        const double t =
            xMajor ? static_cast<double>(x - line.x1) / dx : static_cast<double>(y - line.y1) / dy;
        // For that same line, x = 115 gives t = 0.5 and an ideal y of 105.5, so both 105 and 106
        // lie within the allowed half pixel.
        const double ideal = xMajor ? line.y1 + t * dy : line.x1 + t * dx;
        EXPECT_LE(std::abs((xMajor ? y : x) - ideal), 0.5)
            << line.name << ": pixel (" << x << ", " << y << ") strays from the line";
    }
    // With steps + 1 pixels in all, as many different major positions mean exactly one pixel at
    // each. A doubled step would lower this count.
    EXPECT_EQ(static_cast<int>(majors.size()), steps + 1) << line.name << ": a step is doubled";
}

TEST(SoftwareScreenLine, DrawsBresenhamLinesInEveryDirection) {
    for (const LineCase& line : kLines) {
        SoftwareScreen screen;
        screen.DrawLine(line.x1, line.y1, line.x2, line.y2, 7);
        ExpectBresenhamLine(PixelsOf(screen, 7), line);
    }
}

// Direction matters where the ideal line passes exactly between two pixels. Both directions must
// choose the same one, or drawing a line backwards in the background attribute would not erase it.
TEST(SoftwareScreenLine, BothDirectionsGiveTheSamePixels) {
    for (const LineCase& line : kLines) {
        SoftwareScreen forward;
        SoftwareScreen backward;
        forward.DrawLine(line.x1, line.y1, line.x2, line.y2, 7);
        backward.DrawLine(line.x2, line.y2, line.x1, line.y1, 7);
        EXPECT_EQ(PixelsOf(forward, 7), PixelsOf(backward, 7)) << line.name;
    }
}

TEST(SoftwareScreenLine, KnownShallowLine) {
    SoftwareScreen screen;
    screen.DrawLine(0, 0, 4, 2, 3);
    // The ideal y is 0.5 at x = 1 and 1.5 at x = 3. The general check above accepts either
    // neighbour, so this case fixes the choice: both ties go to the larger y.
    EXPECT_EQ(PixelsOf(screen, 3), (std::set<Point>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}

// A line crossing the screen's edge shows exactly the pixels it has when drawn whole.
TEST(SoftwareScreenLine, ClippedLinesKeepTheirPixels) {
    const std::vector<LineCase> crossing = {
        {"leaves left", 20, 30, -37, 3},       {"leaves top", 15, 40, 2, -61},
        {"leaves right", 620, 100, 700, 129},  {"leaves bottom", 300, 470, 250, 523},
        {"enters and leaves", -30, 5, 45, -8},
    };
    constexpr int kShift = 100;  // moves each case wholly onto the screen
    for (const LineCase& line : crossing) {
        SoftwareScreen clipped;
        clipped.DrawLine(line.x1, line.y1, line.x2, line.y2, 5);
        // Lines that start in the right or lower half move left or up and the others right or
        // down. The first case becomes (120, 130) to (63, 103). A whole-pixel shift keeps the
        // slope and the ties, so the pixels keep their pattern.
        const int shiftX = line.x1 > 320 ? -kShift : kShift;
        const int shiftY = line.y1 > 240 ? -kShift : kShift;
        SoftwareScreen whole;
        whole.DrawLine(line.x1 + shiftX, line.y1 + shiftY, line.x2 + shiftX, line.y2 + shiftY, 5);
        std::set<Point> expected;
        for (const auto& [x, y] : PixelsOf(whole, 5)) {
            // Moves each pixel back to where the clipped line should have it; those outside the
            // screen are left out. A line restarted at a rounded crossing point would differ from
            // this set.
            const Point original{x - shiftX, y - shiftY};
            if (original.first >= 0 && original.first < kScreenWidth && original.second >= 0 &&
                original.second < kScreenHeight) {
                expected.insert(original);
            }
        }
        // Without this, a case that misses the screen would pass by comparing two empty sets.
        EXPECT_FALSE(expected.empty()) << line.name;
        EXPECT_EQ(PixelsOf(clipped, 5), expected) << line.name;
    }
}

TEST(SoftwareScreenLine, ExtremeCoordinatesAreClippedNotFatal) {
    SoftwareScreen screen;
    // The difference between these ends does not fit in an int, so the line's arithmetic needs a
    // wider type.
    screen.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 9);  // passes through the diagonal
    screen.DrawLine(INT_MIN, 10, INT_MAX, 10, 9);
    screen.DrawLine(700, 700, 900, 900, 9);  // wholly off screen
    EXPECT_EQ(screen.Pixel(0, 0), 9);
    EXPECT_EQ(screen.Pixel(479, 479), 9);
    EXPECT_EQ(screen.Pixel(0, 10), 9);
    EXPECT_EQ(screen.Pixel(639, 10), 9);
    // The diagonal covers 480 pixels and row 10 covers 640; they share (10, 10), which leaves
    // 1119.
    EXPECT_EQ(CountOf(screen, 9), 480 + 640 - 1);
}

// ---------------------------------------------------------------------------------------------
// Boxes

const std::vector<std::array<int, 4>> kCornerOrders = {
    {{10, 20, 50, 60}}, {{50, 60, 10, 20}}, {{10, 60, 50, 20}}, {{50, 20, 10, 60}}};

// Each entry of the table names the same rectangle through different opposite corners, so one
// expected set serves them all.
TEST(SoftwareScreenBox, DrawBoxDrawsTheFourEdgesWhateverTheCornerOrder) {
    for (const auto& [x1, y1, x2, y2] : kCornerOrders) {
        SoftwareScreen screen;
        screen.DrawBox(x1, y1, x2, y2, 6);
        std::set<Point> expected;
        // The corners are inserted by both loops, which the set absorbs.
        for (int x = 10; x <= 50; ++x) expected.insert({x, 20}), expected.insert({x, 60});
        for (int y = 20; y <= 60; ++y) expected.insert({10, y}), expected.insert({50, y});
        EXPECT_EQ(PixelsOf(screen, 6), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

TEST(SoftwareScreenBox, FillBoxFillsEveryPixelBetweenTheCornersInclusive) {
    for (const auto& [x1, y1, x2, y2] : kCornerOrders) {
        SoftwareScreen screen;
        screen.FillBox(x1, y1, x2, y2, 6);
        // Both corners are included, so the sides are 50 - 10 + 1 = 41 and 60 - 20 + 1 = 41
        // pixels.
        EXPECT_EQ(CountOf(screen, 6), 41 * 41);
        for (const auto& [x, y] : std::vector<Point>{{10, 20}, {50, 60}, {10, 60}, {30, 40}}) {
            EXPECT_EQ(screen.Pixel(x, y), 6);
        }
        // One pixel just outside each side: left, right, top and bottom.
        for (const auto& [x, y] : std::vector<Point>{{9, 20}, {51, 60}, {10, 19}, {50, 61}}) {
            EXPECT_EQ(screen.Pixel(x, y), 0);
        }
    }
}

TEST(SoftwareScreenBox, DegenerateAndClippedBoxes) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        int drawCount;  // pixels DrawBox sets
        int fillCount;  // pixels FillBox sets
    };
    // Edges beyond the screen are cut off and not moved to its border, so an outline around the
    // whole screen draws nothing. From -5 to 4 just the right and bottom edges show, 5 + 5 - 1 = 9
    // pixels, while the fill covers 5 * 5 = 25. The whole-screen columns add 478 each because the
    // rows already hold the corners.
    const std::vector<Case> cases = {
        {"single pixel", 5, 5, 5, 5, 1, 1},
        {"one row", 5, 5, 9, 5, 5, 5},
        {"one column", 5, 5, 5, 9, 5, 5},
        {"whole screen", 0, 0, 639, 479, 2 * 640 + 2 * 478, 640 * 480},
        {"beyond every edge", -10, -10, 700, 500, 0, 640 * 480},
        {"left and top edges off", -5, -5, 4, 4, 9, 25},
        {"wholly off screen", 650, 10, 700, 20, 0, 0},
        {"extreme", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 640 * 480},
    };
    for (const Case& c : cases) {
        SoftwareScreen drawn;
        drawn.DrawBox(c.x1, c.y1, c.x2, c.y2, 8);
        EXPECT_EQ(CountOf(drawn, 8), c.drawCount) << c.name;
        SoftwareScreen filled;
        filled.FillBox(c.x1, c.y1, c.x2, c.y2, 8);
        EXPECT_EQ(CountOf(filled, 8), c.fillCount) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Border fill

// An independent 4-connected flood fill to check BorderFill against.
std::vector<std::uint8_t> ReferenceFill(const SoftwareScreen& screen, int x, int y, int paint,
                                        int border) {
    // Paint goes into a copy while the border test reads the untouched screen. The region
    // therefore stays what it was before painting, even if the paint equals the border or an
    // attribute inside.
    std::vector<std::uint8_t> out(screen.Pixels(), screen.Pixels() + kScreenWidth * kScreenHeight);
    if (screen.Pixel(x, y) == border) return out;
    std::vector<bool> seen(out.size(), false);
    std::vector<Point> queue = {{x, y}};
    // Pixels are marked when queued, not when taken out, so none enters the queue twice.
    seen[static_cast<std::size_t>(y * kScreenWidth + x)] = true;
    // An index is used because push_back may move the queue's storage and would leave an iterator
    // invalid. The point is copied out for the same reason.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto [px, py] = queue[head];
        out[static_cast<std::size_t>(py * kScreenWidth + px)] = static_cast<std::uint8_t>(paint);
        for (const auto& [nx, ny] :
             std::vector<Point>{{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
            // Points off the screen must be dropped before their index is computed: x = -1 would
            // otherwise become the last pixel of the row above.
            if (nx < 0 || nx >= kScreenWidth || ny < 0 || ny >= kScreenHeight) continue;
            const auto i = static_cast<std::size_t>(ny * kScreenWidth + nx);
            if (seen[i] || screen.Pixels()[i] == border) continue;
            seen[i] = true;
            queue.push_back({nx, ny});
        }
    }
    return out;
}

// Returns a copy, so a state taken before a fill can be compared with the screen afterwards.
std::vector<std::uint8_t> PixelVector(const SoftwareScreen& screen) {
    return {screen.Pixels(), screen.Pixels() + kScreenWidth * kScreenHeight};
}

TEST(SoftwareScreenBorderFill, FillsTheInsideOfAClosedBox) {
    SoftwareScreen screen;
    screen.FillBox(0, 0, 639, 479, 3);  // the outside must keep its attribute
    screen.DrawBox(100, 100, 200, 150, 15);
    screen.BorderFill(150, 120, 12, 15);
    // The inside runs from 101 to 199 and from 101 to 149, which is 99 * 49 pixels. The border
    // itself must not be painted.
    EXPECT_EQ(CountOf(screen, 12), 99 * 49);
    EXPECT_EQ(screen.Pixel(101, 101), 12);
    EXPECT_EQ(screen.Pixel(199, 149), 12);
    EXPECT_EQ(CountOf(screen, 15), 2 * 101 + 2 * 49);
    // What keeps attribute 3 is the screen less the whole box with its border, 101 * 51 pixels.
    EXPECT_EQ(CountOf(screen, 3), 640 * 480 - 101 * 51);
}

TEST(SoftwareScreenBorderFill, AOnePixelGapLeaksToTheWholeScreen) {
    SoftwareScreen screen;
    screen.DrawBox(100, 100, 200, 150, 15);
    screen.SetPixel(200, 125, 0);  // the gap
    screen.BorderFill(150, 120, 12, 15);
    // The outline has 2 * 101 + 2 * 49 = 300 pixels. The gap is painted like any other pixel, so
    // 299 remain and everything else is 12.
    EXPECT_EQ(CountOf(screen, 12), 640 * 480 - (2 * 101 + 2 * 49 - 1));
    EXPECT_EQ(screen.Pixel(0, 0), 12);
    EXPECT_EQ(screen.Pixel(639, 479), 12);
}

TEST(SoftwareScreenBorderFill, DiagonalStepsOfTheBorderDoNotLeak) {
    // A diamond of 45-degree lines: its inside touches the outside only corner to corner.
    SoftwareScreen screen;
    screen.DrawLine(300, 100, 400, 200, 15);
    screen.DrawLine(400, 200, 300, 300, 15);
    screen.DrawLine(300, 300, 200, 200, 15);
    screen.DrawLine(200, 200, 300, 100, 15);
    const auto expected = ReferenceFill(screen, 300, 200, 4, 15);
    screen.BorderFill(300, 200, 4, 15);
    // (300, 101) is just inside the top corner and (301, 100) just outside it. They touch
    // diagonally, so a fill that took diagonal steps would escape here.
    EXPECT_EQ(screen.Pixel(300, 101), 4);
    EXPECT_EQ(screen.Pixel(301, 100), 0);
    EXPECT_EQ(screen.Pixel(0, 0), 0);
    EXPECT_EQ(PixelVector(screen), expected);
}

TEST(SoftwareScreenBorderFill, SeedOnTheBorderChangesNothing) {
    SoftwareScreen screen;
    screen.DrawBox(100, 100, 200, 150, 15);
    const auto before = PixelVector(screen);
    const auto generation = screen.PixelGeneration();
    screen.BorderFill(100, 120, 12, 15);
    EXPECT_EQ(PixelVector(screen), before);
    // A fill that paints nothing must not report changed pixels.
    EXPECT_EQ(screen.PixelGeneration(), generation);
    // These seeds lie one pixel beyond the left and the bottom edge.
    screen.BorderFill(-1, 120, 12, 0);  // seed off the screen
    screen.BorderFill(150, 480, 12, 0);
    EXPECT_EQ(PixelVector(screen), before);
}

TEST(SoftwareScreenBorderFill, TheScreenEdgeConfinesTheFill) {
    SoftwareScreen screen;
    screen.DrawLine(100, 0, 100, 479, 15);  // splits the screen; the edges close both parts
    screen.BorderFill(0, 0, 2, 15);
    // The left part is x 0 to 99, 100 full columns; the right part is x 101 to 639, 539 columns.
    EXPECT_EQ(CountOf(screen, 2), 100 * 480);
    EXPECT_EQ(screen.Pixel(99, 479), 2);
    // The part across the line stays blank until it is filled from its own seed.
    EXPECT_EQ(screen.Pixel(101, 0), 0);
    screen.BorderFill(639, 479, 5, 15);
    EXPECT_EQ(CountOf(screen, 5), 539 * 480);
}

// Paint equal to what the region holds, or to the border, must still end, and the region is
// the connected non-border area as it was before painting.
TEST(SoftwareScreenBorderFill, PaintEqualToExistingAttributes) {
    struct Case {
        const char* name;
        int paint;
        int border;
    };
    const std::vector<Case> cases = {
        {"paint = the seed's attribute", 0, 15},
        {"paint = another attribute inside", 7, 15},
        {"paint = the border", 15, 15},
        {"border absent from the screen", 12, 9},
    };
    for (const Case& c : cases) {
        SoftwareScreen screen;
        screen.DrawBox(100, 100, 300, 200, 15);
        screen.FillBox(150, 120, 180, 140, 7);  // an island of another attribute
        // This line cuts the strip with the seed off from the rest of the box. It is not in the
        // border's attribute, so the fill must pass it, even when painting in 7 makes it look
        // already painted.
        screen.DrawLine(120, 101, 120, 199, 7);
        // The reference has to be taken before BorderFill changes the screen it reads.
        const auto expected = ReferenceFill(screen, 110, 110, c.paint, c.border);
        screen.BorderFill(110, 110, c.paint, c.border);
        EXPECT_EQ(PixelVector(screen), expected) << c.name;
    }
}

// Random mazes with winding regions that turn up and down many times, against the reference.
TEST(SoftwareScreenBorderFill, MatchesAReferenceFloodFillOnRandomMazes) {
    // A fixed start gives the same mazes on every run, so a failing round can be repeated.
    unsigned state = 12345u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the top 24 bits are
        // used. The multiplication wraps, which is well defined for unsigned values.
        return state >> 8;
    };
    for (int round = 0; round < 6; ++round) {
        SoftwareScreen screen;
        const int density = 30 + round * 3;  // percent border: around the percolation point
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const unsigned r = next() % 100;
                // With r from 0 to 99, density gives the percentage of border pixels, from 30 in
                // the first round to 45 in the last. The rest get attributes 0 to 2, none of which
                // is the border.
                if (r < static_cast<unsigned>(density)) {
                    screen.SetPixel(x, y, 15);
                } else {
                    screen.SetPixel(x, y, static_cast<int>(r % 3));  // mixed region attributes
                }
            }
        }
        // The seed may fall on a border pixel; the reference then returns the screen unchanged and
        // BorderFill must do the same.
        const int seedX = static_cast<int>(next() % kScreenWidth);
        const int seedY = static_cast<int>(next() % kScreenHeight);
        // Even rounds paint in 1, which the maze already contains, and odd rounds in 14, which it
        // does not.
        const int paint = round % 2 == 0 ? 1 : 14;
        const auto expected = ReferenceFill(screen, seedX, seedY, paint, 15);
        screen.BorderFill(seedX, seedY, paint, 15);
        ASSERT_EQ(PixelVector(screen), expected) << "round " << round;
    }
}

// One screen filled again and again: every fill must be bounded by what it painted itself,
// never by what an earlier fill painted, also past the 255th fill (where the fills' record
// starts over).
TEST(SoftwareScreenBorderFill, ManyFillsOnOneScreenEachMatchTheReference) {
    SoftwareScreen screen;
    // The blanking comes first, since it would wipe out the outline, the dividing line and the
    // island.
    const auto drawRooms = [&screen] {
        screen.FillBox(100, 100, 300, 200, 0);
        screen.DrawBox(100, 100, 300, 200, 15);
        screen.DrawLine(200, 100, 200, 200, 15);  // two rooms
        screen.FillBox(150, 120, 160, 130, 7);    // an island in the left one
    };
    drawRooms();
    for (int fill = 0; fill < 600; ++fill) {
        // The right room only every 255th fill: what fill 0 painted there is met again by the
        // fill that comes after the record starts over.
        const bool right = fill % 255 == 0;
        // Both seeds are on row 150: x = 110 is left of the dividing line at 200 and x = 250 is
        // right of it.
        const int x = right ? 250 : 110;
        // Fills 0, 255 and 510 paint the right room in 1, 4 and 3. They are multiples of 17 too,
        // but right is tested first, so that room is not painted as border. In the left room fill
        // 17 paints the border's 15 and fill 18 paints 3.
        const int paint = right ? 1 + fill % 4 : fill % 17 == 0 ? 15 : fill % 5;
        const auto expected = ReferenceFill(screen, x, 150, paint, 15);
        screen.BorderFill(x, 150, paint, 15);
        ASSERT_EQ(PixelVector(screen), expected) << "fill " << fill;
        // Without the redraw the next seed there would lie on the border, and the following fills
        // would have nothing to paint.
        if (paint == 15) drawRooms();  // a room painted as the border is a room no more
    }
}

// ---------------------------------------------------------------------------------------------
// Text

// The cell of (row, column) as the font says it should look in `ink`.
void ExpectCell(const SoftwareScreen& screen, int row, int column, unsigned char code, int ink) {
    // Rows and columns count from 1: cell (2, 5) covers x 32 to 39 and y 16 to 31. Pixels that the
    // glyph leaves off must be 0, so a character has to blank its background as well. A failed
    // ASSERT ends this helper but not the test that called it.
    const auto& glyph = kFont8x16[code];
    for (int r = 0; r < kCellHeight; ++r) {
        for (int c = 0; c < kCellWidth; ++c) {
            const bool on = (glyph[static_cast<std::size_t>(r)] & (0x80 >> c)) != 0;
            const int x = (column - 1) * kCellWidth + c;
            const int y = (row - 1) * kCellHeight + r;
            ASSERT_EQ(screen.Pixel(x, y), on ? ink : 0)
                << "char " << int{code} << " at (" << x << ", " << y << ")";
        }
    }
}

TEST(SoftwareScreenText, EachCharacterReplacesItsWholeCell) {
    SoftwareScreen screen;
    screen.FillBox(0, 0, 639, 479, 3);  // the cells had another attribute before
    screen.SetTextAttribute(14);
    screen.WriteText(2, 5, "AgQ\xC4\xDB");
    ExpectCell(screen, 2, 5, 'A', 14);
    ExpectCell(screen, 2, 6, 'g', 14);
    ExpectCell(screen, 2, 7, 'Q', 14);
    ExpectCell(screen, 2, 8, 0xC4, 14);
    ExpectCell(screen, 2, 9, 0xDB, 14);
    // Neighbouring cells keep what they had.
    EXPECT_EQ(screen.Pixel(4 * 8 - 1, 16), 3);
    // Column 9 ends at x = 71, so x = 72 is the first pixel to its right. Row 2 covers y 16 to 31,
    // so 15 and 32 lie just above and below it.
    EXPECT_EQ(screen.Pixel(9 * 8, 16), 3);
    EXPECT_EQ(screen.Pixel(4 * 8, 15), 3);
    EXPECT_EQ(screen.Pixel(4 * 8, 32), 3);
    // Five whole cells lose attribute 3, blank pixels included: 5 * 8 * 16 = 640.
    EXPECT_EQ(CountOf(screen, 3), 640 * 480 - 5 * 8 * 16);
}

TEST(SoftwareScreenText, SpacesBlankTheCellAndLaterTextOverwrites) {
    SoftwareScreen screen;
    screen.SetTextAttribute(15);
    screen.WriteText(30, 79, "##");
    screen.SetTextAttribute(9);
    // The grid has 640 / 8 = 80 columns and 480 / 16 = 30 rows, so X lands in the last cell and
    // the space must wipe the first #.
    screen.WriteText(30, 79, " X");  // bottom right corner of the grid
    ExpectCell(screen, 30, 79, ' ', 9);
    ExpectCell(screen, 30, 80, 'X', 9);
    EXPECT_EQ(CountOf(screen, 15), 0);
}

TEST(SoftwareScreenText, CellsOutsideTheGridAreSkippedWithoutWrapping) {
    struct Case {
        const char* name;
        int row;
        int column;
        const char* text;
        std::vector<std::pair<int, char>> drawn;  // (column, character) in the row
    };
    // Skipped characters still take up their columns: starting at -1, A and B fall on -1 and 0, so
    // C appears in column 1. With INT_MAX the next column would not fit in an int, so advancing
    // must not wrap around into the grid.
    const std::vector<Case> cases = {
        {"runs off the right edge", 3, 79, "ABCD", {{79, 'A'}, {80, 'B'}}},
        {"starts left of the grid", 3, -1, "ABCD", {{1, 'C'}, {2, 'D'}}},
        {"row 0", 0, 1, "ABCD", {}},
        {"row 31", 31, 1, "ABCD", {}},
        {"column 81", 3, 81, "ABCD", {}},
        {"extreme column", 3, INT_MAX, "ABCD", {}},
        {"extreme negative column", 3, INT_MIN, "ABCD", {}},
    };
    for (const Case& c : cases) {
        SoftwareScreen screen;
        screen.SetTextAttribute(10);
        screen.WriteText(c.row, c.column, c.text);
        int expectedPixels = 0;
        for (const auto& [column, ch] : c.drawn) {
            ExpectCell(screen, c.row, column, static_cast<unsigned char>(ch), 10);
            for (const auto& line : kFont8x16[static_cast<unsigned char>(ch)]) {
                // Adds up the set bits of the glyphs that should be visible. The total must equal
                // the pixels found on the whole screen, so a character wrapped onto another row
                // would be noticed; with nothing drawn it is 0.
                for (int bit = 0; bit < 8; ++bit) expectedPixels += (line >> bit) & 1;
            }
        }
        EXPECT_EQ(CountOf(screen, 10), expectedPixels) << c.name;
    }
}

}  // namespace
}  // namespace tvq
