// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvq {

// A colour for one palette register: red + 256 * green + 65536 * blue, each component 0..63.
using PaletteColor = std::int32_t;

constexpr PaletteColor MakePaletteColor(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}
constexpr int PaletteRed(PaletteColor c) {
    return c & 0xFF;
}
constexpr int PaletteGreen(PaletteColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int PaletteBlue(PaletteColor c) {
    return (c >> 16) & 0xFF;
}

// Attributes with fixed roles.
constexpr int ATTR_BACKGROUND = 0;
constexpr int ATTR_SELECTED = 4;
constexpr int ATTR_BLUE_BAR = 9;
constexpr int ATTR_GREEN_BAR = 10;
constexpr int ATTR_RED_BAR = 11;
constexpr int ATTR_MIX = 12;
constexpr int ATTR_TEXT = 14;
constexpr int ATTR_WHITE = 15;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextRows = 30;
constexpr int kTextColumns = 80;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kAttributeCount = 16;

// Thrown by the test doubles' EndProgram so that a test can watch the program end without the
// process exiting. The real machine never throws it: it exits.
struct ProgramEnded {};

// GraphicsScreen is the one service through which the program reaches the machine: display,
// keyboard, speaker and clock. The program logic sees nothing else of the host.
//
// Contract, which every implementation keeps and the program relies on:
//  - Every call is made from the program's single thread and has finished when it returns.
//    An implementation may pump host events and present the picture inside any call.
//  - The screen is 640 x 480 pixels, each holding an attribute 0..15, shown through 16
//    palette registers of 6-bit components. Coordinates run from (0, 0) top left; x to the
//    right, y downwards. Text cells are 8 x 16, rows 1..30, columns 1..80.
//  - ClearScreen blanks the screen in whatever mode it is in.
//  - SetGraphicsMode sets every pixel to attribute 0 and loads the standard 16-colour
//    palette (14 = 63,63,21; 15 = 63,63,63). A host that cannot show the mode ends the
//    program here with one line on standard error and exit status 1, before anything is drawn.
//  - SetPaletteEntry recolours every pixel of that attribute at once, without any redraw.
//  - WriteText draws code page 437 bytes with the 8 x 16 font, left to right from the
//    given cell; each character replaces its whole cell (glyph pixels in the text
//    attribute, the rest attribute 0). Callers stay within row 1..30, column 1..80.
//  - DrawLine includes both end pixels; DrawBox draws the four edges through both corners;
//    FillBox sets every pixel between both corners inclusive.
//  - BorderFill paints, with the paint attribute, every pixel 4-connected to the seed
//    without crossing a pixel of the border attribute; nothing when the seed is border.
//  - PollKey returns the oldest key of the type-ahead buffer at once: one byte for an
//    ordinary key, or a zero byte and the PC scan code for an extended key (Up: "\0H",
//    Down: "\0P"). With none waiting it returns "" after a wait that any input ends at once
//    and that lasts no longer than keeps the program's behaviour exact (the machine's rule:
//    device/machine/wait_policy.h). Ctrl+Break yields nothing.
//  - Beep sounds a short warning tone without blocking.
//  - SecondsSinceMidnight is the local time of day in seconds, back to 0 at midnight, as the
//    single-precision number nearest to it: finer than a hundredth all day (1/128 s from
//    18:12, finer the earlier it is). A read may take up to about 9 ms (the same rule).
//  - EndProgram ends the run with exit status 0 and restores the host display. It does not
//    return (test doubles throw ProgramEnded instead).
//
// Callers pass values within these ranges; implementations may ignore values outside them
// but must not crash on them.
class GraphicsScreen {
public:
    virtual ~GraphicsScreen() = default;

    virtual void ClearScreen() = 0;
    virtual void SetGraphicsMode() = 0;
    virtual void SetPaletteEntry(int attribute, PaletteColor color) = 0;
    virtual void SetTextAttribute(int attribute) = 0;
    virtual void WriteText(int row, int column, std::string_view text) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, int attribute) = 0;
    virtual void DrawBox(int x1, int y1, int x2, int y2, int attribute) = 0;
    virtual void FillBox(int x1, int y1, int x2, int y2, int attribute) = 0;
    virtual void BorderFill(int x, int y, int paintAttribute, int borderAttribute) = 0;
    virtual std::string PollKey() = 0;
    virtual void Beep() = 0;
    virtual float SecondsSinceMidnight() = 0;
    [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace tvq
