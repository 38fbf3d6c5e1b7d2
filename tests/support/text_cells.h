// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Reading text back from the screen's 80 x 30 cells, in whatever form a test has the screen.

#include <string_view>

#include "device/graphics_screen.h"
#include "device/machine/font.h"

namespace tvq {

// Whether the cell at (row, column), both from 1, shows `character`: `shows(x, y, ink)` tells
// whether screen pixel (x, y) shows ink (when `ink`) or the paper around it.
template <typename PixelShows>
bool CellShows(int row, int column, unsigned char character, const PixelShows& shows) {
    const auto& glyph = kFont8x16[character];
    const int left = (column - 1) * kCellWidth;
    const int top = (row - 1) * kCellHeight;
    for (int dy = 0; dy < kCellHeight; ++dy) {
        for (int dx = 0; dx < kCellWidth; ++dx) {
            const bool ink = (glyph[dy] & (0x80 >> dx)) != 0;
            if (!shows(left + dx, top + dy, ink)) return false;
        }
    }
    return true;
}

// Whether the cells from (row, column) show `text`.
template <typename PixelShows>
bool CellsShow(int row, int column, std::string_view text, const PixelShows& shows) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = column + static_cast<int>(i);
        if (!CellShows(row, c, static_cast<unsigned char>(text[i]), shows)) return false;
    }
    return true;
}

}  // namespace tvq
