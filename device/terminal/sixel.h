// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/machine/viewport.h"
#include "device/terminal/terminal_frame.h"

namespace tvq {

// Sixel colours are whole percentages, and terminals turn percentage p back into 8 bits in
// one of two ways: round(p * 255 / 100), or (xterm) through X's 16 bits, floor(p * 65535 /
// 100) / 256. 101 percentages cannot hit every one of the 256 values, nor every 6-bit level:
// within 1 of exact is the best any choice does.
constexpr int SixelPercentTo8(int percent) {
    return (percent * 255 + 50) / 100;
}
constexpr int SixelPercentTo8Through16Bits(int percent) {
    return percent * 65535 / 100 / 256;
}
// The percentage that lands nearest to `value` when rounded, and of those that land as near,
// the one that lands nearest through 16 bits (then the lower): never more than 1 away
// either way.
constexpr int SixelPercent(int value) {
    int best = 0;
    int bestError = 1 << 20;
    for (int p = 0; p <= 100; ++p) {
        const int d = SixelPercentTo8(p) - value;
        const int d16 = SixelPercentTo8Through16Bits(p) - value;
        const int error = (d < 0 ? -d : d) * 1024 + (d16 < 0 ? -d16 : d16);
        if (error < bestError) {
            best = p;
            bestError = error;
        }
    }
    return best;
}

// The colour registers a sixel picture may use when the terminal does not say (XTSMGRAPHICS):
// a VT340 has 16, and so has xterm -ti vt340.
constexpr int kSixelDefaultRegisters = 16;
constexpr int kSixelMaxRegisters = 1024;

// Appends the sixel picture of `rect` (inside the frame) as the terminal draws it with its
// top-left at the text cursor, `cursor` (the sequence that puts the cursor at the rectangle's
// top-left cell) first: DCS 0;1;0 q (pixels no bit paints stay as they are), raster
// attributes "1;1;W;H (square pixels), the colour registers the picture uses as RGB
// percentages, then six-pixel bands, each colour's row of sixels run-length encoded (!n),
// '$' between colours and '-' between bands; ST. A picture with more colours than
// `registers` (clamped to 2..kSixelMaxRegisters) goes as several such pictures at the same
// place, each painting only the pixels of its own colours and each after `cursor` again: a
// terminal moves the cursor below a picture it draws. Pure.
void AppendSixel(std::string& out, const TerminalFrame& frame, const PixelRect& rect, int registers,
                 std::string_view cursor);

}  // namespace tvq
