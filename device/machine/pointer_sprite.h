// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tvq {

// The pointer the mouse driver draws: the classic PC arrow, 16 rows tall, white with a black
// outline, hot spot at its tip (the top-left pixel of the bitmap).
constexpr int kPointerWidth = 10;
constexpr int kPointerHeight = 16;

// One string per row: '#' outline (black), '.' fill (white), ' ' transparent.
extern const std::array<std::string_view, kPointerHeight> kPointerShape;

constexpr std::uint32_t kPointerOutlineArgb = 0xFF000000u;
constexpr std::uint32_t kPointerFillArgb = 0xFFFFFFFFu;

// Where the mouse driver wants the arrow over the picture, if at all.
struct PointerOverlay {
    bool visible = false;
    int x = 0;
    int y = 0;
    bool operator==(const PointerOverlay&) const = default;
};

// Draws the arrow with its hot spot at (x, y) into a width x height ARGB frame whose rows are
// pitchPixels long; the parts off the frame are clipped.
void CompositePointer(std::uint32_t* frame, int width, int height, int pitchPixels, int x, int y);

}  // namespace tvq
