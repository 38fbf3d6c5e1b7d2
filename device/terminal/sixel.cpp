// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/sixel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tvq {

namespace {

// Turns a rectangle of a frame into sixel text. AppendSixel first reduces the pixels to indexes
// into a list of the colours it meets, then writes one or more pictures, each taking a slice of
// that list as its registers. Pixels outside the slice stay unpainted, so the pictures add up on
// screen. The helpers only append to the caller's string, and nothing is kept between calls. The
// assertion pins the two ends of the colour scale to exactly 0 and 100 percent.
static_assert(SixelPercent(0) == 0 && SixelPercent(255) == 100);

void AppendNumber(std::string& out, int value) {
    out += std::to_string(value);
}

// A run of `count` copies of the sixel `c`: "!n" when that is shorter.
void AppendRun(std::string& out, char c, int count) {
    // Four copies as "!4?" take 3 characters instead of 4. At three copies both forms are equally
    // long, so the plain one is used.
    if (count > 3) {
        out.push_back('!');
        AppendNumber(out, count);
        out.push_back(c);
    } else {
        out.append(static_cast<std::size_t>(count), c);
    }
}

}  // namespace

void AppendSixel(std::string& out, const TerminalFrame& frame, const PixelRect& rect, int registers,
                 std::string_view cursor) {
    // An empty rectangle appends nothing, not even the cursor sequence.
    if (rect.w <= 0 || rect.h <= 0) return;
    registers = std::clamp(registers, 2, kSixelMaxRegisters);
    // Each pixel of the rectangle as an index into the colours it uses, in order of appearance.
    std::vector<std::uint32_t> colours;
    std::vector<std::uint16_t> index(static_cast<std::size_t>(rect.w) * rect.h);
    std::uint32_t lastColour = 0;
    // 0xFFFF means that no pixel has been looked up yet. lastColour starts at 0, which is also
    // black, so without this mark a black first pixel would never enter the list. Real indexes
    // stop at 0xFFFD.
    std::uint16_t lastIndex = 0xFFFF;
    for (int y = 0; y < rect.h; ++y) {
        for (int x = 0; x < rect.w; ++x) {
            const std::uint32_t rgb = frame.Rgb(rect.x + x, rect.y + y);
            // The search is linear, so it runs only where the colour changes from the pixel
            // before.
            if (lastIndex == 0xFFFF || rgb != lastColour) {
                const auto found = std::find(colours.begin(), colours.end(), rgb);
                if (found != colours.end()) {
                    lastIndex = static_cast<std::uint16_t>(found - colours.begin());
                } else {
                    // Past what an index holds the rest share the last (never for a palette
                    // picture).
                    if (colours.size() < 0xFFFE) colours.push_back(rgb);
                    lastIndex = static_cast<std::uint16_t>(colours.size() - 1);
                }
                lastColour = rgb;
            }
            index[static_cast<std::size_t>(y) * rect.w + x] = lastIndex;
        }
    }
    const int colourCount = static_cast<int>(colours.size());
    // Rounds up: 13 rows give 18 / 6 = 3 bands, the last with a single row.
    const int bands = (rect.h + 5) / 6;
    std::vector<char> sixels(static_cast<std::size_t>(rect.w));
    std::vector<bool> present(static_cast<std::size_t>(colourCount));
    // With 40 colours and 16 registers, first is 0, 16 and 32, and the pictures hold 16, 16 and 8
    // colours.
    for (int first = 0; first < colourCount; first += registers) {
        const int count = std::min(registers, colourCount - first);
        out += cursor;
        out += "\x1bP0;1;0q\"1;1;";
        AppendNumber(out, rect.w);
        out.push_back(';');
        AppendNumber(out, rect.h);
        for (int k = 0; k < count; ++k) {
            const std::uint32_t rgb = colours[static_cast<std::size_t>(first + k)];
            out.push_back('#');
            // Registers are numbered from 0 in each picture: colour first + k is defined here as k
            // and must be selected as k below.
            AppendNumber(out, k);
            out += ";2;";
            AppendNumber(out, SixelPercent(static_cast<int>((rgb >> 16) & 0xFF)));
            out.push_back(';');
            AppendNumber(out, SixelPercent(static_cast<int>((rgb >> 8) & 0xFF)));
            out.push_back(';');
            AppendNumber(out, SixelPercent(static_cast<int>(rgb & 0xFF)));
        }
        for (int band = 0; band < bands; ++band) {
            const int top = band * 6;
            const int rows = std::min(6, rect.h - top);
            // One pass marks the colours in this band, so that the column scan below runs only for
            // colours that occur.
            std::fill(present.begin(), present.end(), false);
            for (int r = 0; r < rows; ++r) {
                const std::uint16_t* row = &index[static_cast<std::size_t>(top + r) * rect.w];
                std::uint16_t last = 0xFFFF;
                for (int x = 0; x < rect.w; ++x) {
                    if (row[x] != last) present[row[x]] = true;
                    last = row[x];
                }
            }
            bool firstInBand = true;
            for (int k = 0; k < count; ++k) {
                const int colour = first + k;
                if (!present[static_cast<std::size_t>(colour)]) continue;
                int used = 0;  // columns up to the last that paints
                for (int x = 0; x < rect.w; ++x) {
                    int bits = 0;
                    for (int r = 0; r < rows; ++r) {
                        if (index[static_cast<std::size_t>(top + r) * rect.w + x] == colour) {
                            // Bit 0 is the top row. Rows 0 and 2 give 1 + 4 = 5, sent as '?' + 5 =
                            // 'D'; the full range 0..63 maps to '?'..'~'.
                            bits |= 1 << r;
                        }
                    }
                    sixels[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
                    if (bits != 0) used = x + 1;
                }
                if (!firstInBand) out.push_back('$');
                firstInBand = false;
                out.push_back('#');
                AppendNumber(out, k);
                for (int x = 0; x < used;) {
                    int run = 1;
                    while (x + run < used && sixels[static_cast<std::size_t>(x + run)] ==
                                                 sixels[static_cast<std::size_t>(x)]) {
                        ++run;
                    }
                    AppendRun(out, sixels[static_cast<std::size_t>(x)], run);
                    x += run;
                }
            }
            // Sent even when the band holds none of this picture's colours, since later bands
            // would otherwise land too high.
            if (band + 1 < bands) out.push_back('-');
        }
        out += "\x1b\\";
    }
}

}  // namespace tvq
