// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "app/draw_screen.h"

#include <string>

#include "color/mix_state.h"
#include "device/screen_layout.h"

namespace tvq {

namespace {

// Pixels of the diagram, from its top-left corner.
constexpr int DiagramX(int dx) {
    return (kDiagramColumn - 1) * kCellWidth + dx;
}
constexpr int DiagramY(int dy) {
    return (kDiagramRow - 1) * kCellHeight + dy;
}

// A row with `text` at each meter's column `at`.
constexpr TextRow MeterRow(int MeterPlace::*at, std::string_view text) {
    TextRow row;
    for (const MeterPlace& meter : kMeterPlaces) row.Put(meter.*at, text);
    return row;
}
constexpr TextRow kArrowsDown = MeterRow(&MeterPlace::arrowColumn, "v");
constexpr TextRow kArrowsUp = MeterRow(&MeterPlace::arrowColumn, "^");
constexpr TextRow kCaptions = [] {
    TextRow row;
    for (const MeterPlace& meter : kMeterPlaces) row.Put(meter.captionColumn, meter.caption);
    return row;
}();

}  // namespace

const std::array<FillSeed, 15> kDiagramFillSeeds{{
    {DiagramX(66), DiagramY(6)},        // "MAGENTA": first A
    {DiagramX(106), DiagramY(6)},       // "MAGENTA": last A
    {DiagramX(3), DiagramY(36)},        // "BLUE": upper B
    {DiagramX(3), DiagramY(41)},        // "BLUE": lower B
    {DiagramX(75), DiagramY(36)},       // "GREEN": R
    {DiagramX(140), DiagramY(36)},      // "RED": R
    {DiagramX(155), DiagramY(38)},      // "RED": D
    {DiagramX(51), DiagramY(70)},       // "CYAN": A
    {DiagramX(130), DiagramY(70)},      // "YELLOW": O
    {DiagramX(43), DiagramY(100)},      // "BLACK/WHITE": upper B
    {DiagramX(43), DiagramY(105)},      // "BLACK/WHITE": lower B
    {DiagramX(58), DiagramY(101)},      // "BLACK/WHITE": A
    {DiagramX(78), DiagramY(82)},       // the compartment around "CYAN"
    {DiagramX(86), DiagramY(82)},       // the compartment around "YELLOW"
    {kSwatchLeft + 1, kSwatchTop + 1},  // the swatch, from its top-left inner corner
}};

void DrawScreenTexts(GraphicsScreen& screen) {
    screen.SetTextAttribute(ATTR_TEXT);
    screen.WriteText(kHeadingRow, kHeadingColumn, "T E L V A R D I Q U O S M E N A");
    screen.WriteText(kArrowDownRow, 1, kArrowsDown.From(1));
    screen.WriteText(kArrowUpRow, 1, kArrowsUp.From(1));
    screen.WriteText(kCaptionRow, 1, kCaptions.From(1));
    // The readout of a mix of nothing, as the line of the whole row.
    TextRow readout;
    readout.Put(kReadoutColumn, ReadoutText(MixState{}));
    screen.WriteText(kReadoutRow, 1, readout.From(1));
}

void DrawMeterColumns(GraphicsScreen& screen) {
    // Attributes 9, 10, 11: blue, green, red, left to right.
    int attribute = ATTR_BLUE_BAR;
    for (const MeterPlace& meter : kMeterPlaces) {
        const int x0 = meter.frameLeft;
        screen.DrawBox(x0, kMeterTop, x0 + kMeterWidth, kMeterBottom, ATTR_WHITE);
        screen.DrawBox(x0, kStripTop, x0 + kStripWidth, kStripBottom, ATTR_WHITE);
        screen.FillBox(x0 + kStripWidth + 1, kMeterTop + 1, x0 + kMeterWidth - 1, kMeterBottom - 1,
                       attribute++);
    }
}

void DrawSwatchFrame(GraphicsScreen& screen) {
    screen.DrawBox(kSwatchLeft, kSwatchTop, kSwatchRight, kSwatchBottom, ATTR_WHITE);
}

void DrawColorDiagram(GraphicsScreen& screen) {
    screen.SetTextAttribute(ATTR_WHITE);
    // Code page 437 single-line box characters, whose strokes join across cells.
    static constexpr std::string_view kLines[] = {
        "       MAGENTA",
        "  \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
        "BLUE    GREEN    RED",
        "  \xC3\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xB4",
        "  \xB3 CYAN  \xB3 YELLOW\xB3",
        "  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
        "     BLACK/WHITE",
    };
    int row = kDiagramRow;
    for (const std::string_view line : kLines) screen.WriteText(row++, kDiagramColumn, line);
}

void FillColorDiagram(GraphicsScreen& screen) {
    for (const FillSeed& seed : kDiagramFillSeeds) {
        screen.BorderFill(seed.x, seed.y, ATTR_MIX, ATTR_WHITE);
    }
}

void DrawButtons(GraphicsScreen& screen) {
    // The text attribute is still white from the diagram.
    screen.WriteText(kButtonLabelRow, kButtonLabelColumn, "RESET  COLORS        EXIT TO DOS");
    screen.DrawBox(kButtonsLeft, kButtonsTop, kButtonsRight, kButtonsBottom, ATTR_WHITE);
    screen.DrawLine(kButtonsDivider, kButtonsTop, kButtonsDivider, kButtonsBottom, ATTR_WHITE);
}

void DrawScreen(GraphicsScreen& screen) {
    DrawScreenTexts(screen);
    DrawMeterColumns(screen);
    DrawSwatchFrame(screen);
    DrawColorDiagram(screen);
    FillColorDiagram(screen);
    DrawButtons(screen);
}

}  // namespace tvq
