// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "device/machine/viewport.h"
#include "device/terminal/terminal_frame.h"

namespace tvq {

// Sixel colours are whole percentages; a terminal turns percentage p back into the 8-bit
// round(p * 255 / 100).
constexpr int SixelPercentTo8(int percent) {
    return (percent * 255 + 50) / 100;
}
// The percentage that the terminal turns back into the 8-bit value nearest to `value` (never
// more than 1 away; the lower percentage on a tie).
constexpr int SixelPercent(int value) {
    int best = 0;
    int bestError = 256;
    for (int p = 0; p <= 100; ++p) {
        const int d = SixelPercentTo8(p) - value;
        const int error = d < 0 ? -d : d;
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
// top-left at the text cursor: DCS 0;1;0 q (pixels no bit paints stay as they are), raster
// attributes "1;1;W;H (square pixels), the colour registers the picture uses as RGB
// percentages, then six-pixel bands, each colour's row of sixels run-length encoded (!n),
// '$' between colours and '-' between bands; ST. A picture with more colours than
// `registers` (clamped to 2..kSixelMaxRegisters) goes as several such pictures at the same
// place, each painting only the pixels of its own colours. Pure.
void AppendSixel(std::string& out, const TerminalFrame& frame, const PixelRect& rect,
                 int registers);

}  // namespace tvq
