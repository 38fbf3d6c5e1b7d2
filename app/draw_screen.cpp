// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "app/draw_screen.h"

namespace tvq {

namespace {

// Left edge of meter column 1; the columns stand 64 pixels apart and share their edges.
constexpr int kFirstColumnX = 19;
constexpr int kColumnPitch = 64;
constexpr int kFrameTop = 61;
constexpr int kFrameBottom = 381;
constexpr int kStripTop = 42;
constexpr int kStripBottom = 396;
constexpr int kStripWidth = 17;

}  // namespace

const std::array<FillSeed, 15> kDiagramFillSeeds{{
    {418, 150},  // "MAGENTA": first A
    {458, 150},  // "MAGENTA": last A
    {355, 180},  // "BLUE": upper B
    {355, 185},  // "BLUE": lower B
    {427, 180},  // "GREEN": R
    {492, 180},  // "RED": R
    {507, 182},  // "RED": D
    {403, 214},  // "CYAN": A
    {482, 214},  // "YELLOW": O
    {395, 244},  // "BLACK/WHITE": upper B
    {395, 249},  // "BLACK/WHITE": lower B
    {410, 245},  // "BLACK/WHITE": A
    {430, 226},  // the compartment around "CYAN"
    {438, 226},  // the compartment around "YELLOW"
    {281, 62},   // the swatch, from its top-left inner corner
}};

void DrawScreenTexts(GraphicsScreen& screen) {
    screen.SetTextAttribute(ATTR_TEXT);
    screen.WriteText(2, 26, "T E L V A R D I Q U O S M E N A");
    screen.WriteText(4, 1, "   v       v       v");
    screen.WriteText(25, 1, "   ^       ^       ^");
    screen.WriteText(26, 1, "    BLUE    GREEN    RED");
    screen.WriteText(28, 1, "     00       00      00");
}

void DrawMeterColumns(GraphicsScreen& screen) {
    for (int column = 1; column <= 3; ++column) {
        const int x0 = kFirstColumnX + kColumnPitch * (column - 1);
        screen.DrawBox(x0, kFrameTop, x0 + kColumnPitch, kFrameBottom, ATTR_WHITE);
        screen.DrawBox(x0, kStripTop, x0 + kStripWidth, kStripBottom, ATTR_WHITE);
        // Attributes 9, 10, 11: blue, green, red.
        screen.FillBox(x0 + kStripWidth + 1, kFrameTop + 1, x0 + kColumnPitch - 1, kFrameBottom - 1,
                       8 + column);
    }
}

void DrawSwatchFrame(GraphicsScreen& screen) {
    screen.DrawBox(280, kFrameTop, 600, kFrameBottom, ATTR_WHITE);
}

void DrawColorDiagram(GraphicsScreen& screen) {
    screen.SetTextAttribute(ATTR_WHITE);
    // Code page 437 single-line box characters, whose strokes join across cells.
    screen.WriteText(10, 45, "       MAGENTA");
    screen.WriteText(11, 45,
                     "  \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    screen.WriteText(12, 45, "BLUE    GREEN    RED");
    screen.WriteText(13, 45,
                     "  \xC3\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xB4");
    screen.WriteText(14, 45, "  \xB3 CYAN  \xB3 YELLOW\xB3");
    screen.WriteText(15, 45,
                     "  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    screen.WriteText(16, 45, "     BLACK/WHITE");
}

void FillColorDiagram(GraphicsScreen& screen) {
    for (const FillSeed& seed : kDiagramFillSeeds) {
        screen.BorderFill(seed.x, seed.y, ATTR_MIX, ATTR_WHITE);
    }
}

void DrawButtons(GraphicsScreen& screen) {
    // The text attribute is still white from the diagram.
    screen.WriteText(27, 39, "RESET  COLORS        EXIT TO DOS");
    screen.DrawBox(280, 404, 600, 437, ATTR_WHITE);
    screen.DrawLine(440, 404, 440, 437, ATTR_WHITE);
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
