// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Beside graphics_screen.h, as both sides' contract: the program draws, the machine reads.

#include <array>
#include <cstddef>
#include <string_view>

#include "device/graphics_screen.h"

namespace tvq {

// The heading, text cells.
constexpr int kHeadingRow = 2;
constexpr int kHeadingColumn = 26;

// The three meters, left to right. Each is a frame whose level column right of the arrow
// strip is filled with the meter's attribute, and an arrow strip: a taller narrow box on the
// frame's left edge whose ends, above and below the frame, step the level.
enum class Meter { kBlue, kGreen, kRed };
constexpr int kMeterCount = 3;

struct MeterPlace {
    int frameLeft = 0;      // x of the frame's and the strip's left edge
    int arrowColumn = 0;    // "v" above the strip, "^" below it
    int captionColumn = 0;  // the caption, row kCaptionRow
    std::string_view caption{};
    int readoutColumn = 0;  // the level's two hexadecimal digits, row kReadoutRow
};
inline constexpr std::array<MeterPlace, kMeterCount> kMeterPlaces{{
    {19, 4, 5, "BLUE", 6},
    {83, 12, 13, "GREEN", 15},
    {147, 20, 22, "RED", 23},
}};

constexpr int kMeterWidth = 64;  // from the frame's left edge to its right edge
constexpr int kMeterTop = 61;
constexpr int kMeterBottom = 381;
constexpr int kStripWidth = 17;  // from the strip's left edge to its right edge
constexpr int kStripTop = 42;
constexpr int kStripBottom = 396;
// Five pixel rows per level, level 63 at the top: the level rows are those inside the frame.
constexpr int kLevelRowHeight = 5;

constexpr int kArrowDownRow = 4;  // the "v" above the strips
constexpr int kArrowUpRow = 25;   // the "^" below them
constexpr int kCaptionRow = 26;
constexpr int kReadoutRow = 28;
// Where the readout line starts: the first meter's digits.
constexpr int kReadoutColumn = kMeterPlaces[0].readoutColumn;

// The swatch: a frame level with the meters', filled with the mix.
constexpr int kSwatchLeft = 280;
constexpr int kSwatchRight = 600;
constexpr int kSwatchTop = kMeterTop;
constexpr int kSwatchBottom = kMeterBottom;

// The colour diagram, text cells: its top row and left column.
constexpr int kDiagramRow = 10;
constexpr int kDiagramColumn = 45;

// The two buttons under the swatch, as wide as it: one box split by a divider, RESET COLORS
// left of it and EXIT TO DOS right; their labels are one line of text.
constexpr int kButtonsLeft = kSwatchLeft;
constexpr int kButtonsRight = kSwatchRight;
constexpr int kButtonsTop = 404;
constexpr int kButtonsBottom = 437;
constexpr int kButtonsDivider = 440;
constexpr int kButtonLabelRow = 27;
constexpr int kButtonLabelColumn = 39;

static_assert(kMeterPlaces[0].frameLeft + kMeterWidth == kMeterPlaces[1].frameLeft &&
                  kMeterPlaces[1].frameLeft + kMeterWidth == kMeterPlaces[2].frameLeft,
              "neighbouring meters share their frames' edges");
static_assert((kMeterBottom - kMeterTop) == 64 * kLevelRowHeight,
              "the frame holds 64 levels of five rows");

// One row of text cells being filled from column 1: each Put places its text at its column,
// after spaces; texts come left to right and do not overlap. Usable at compile time.
class TextRow {
public:
    constexpr void Put(int column, std::string_view text) {
        while (length_ < column - 1) cells_[static_cast<std::size_t>(length_++)] = ' ';
        for (const char c : text) cells_[static_cast<std::size_t>(length_++)] = c;
    }
    // From `column` to the last text put.
    constexpr std::string_view From(int column) const {
        return {cells_.data() + (column - 1), static_cast<std::size_t>(length_ - (column - 1))};
    }

private:
    std::array<char, kTextColumns> cells_{};
    int length_ = 0;
};

}  // namespace tvq
