// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/web/web_caption.h"

#include <array>
#include <cstddef>

#include "device/graphics_screen.h"

namespace tvq {

namespace {

// The captions "BLUE", "GREEN", "RED" in text row 26: first column and length.
struct Caption {
    int column;
    int length;
};
constexpr std::array<Caption, 3> kCaptions{{{5, 4}, {13, 5}, {22, 3}}};
constexpr int kCaptionTop = 25 * 16;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The first pixel in the caption's cells that is neither the background nor the arrow's.
std::uint32_t Ink(const std::uint32_t* argb, const Caption& caption, std::uint32_t background) {
    for (int y = kCaptionTop; y < kCaptionTop + kCellHeight; ++y) {
        const int x0 = (caption.column - 1) * kCellWidth;
        for (int x = x0; x < x0 + caption.length * kCellWidth; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * kScreenWidth + x];
            if (p != background && p != 0xFF000000u && p != 0xFFFFFFFFu) return p;
        }
    }
    return background;
}

}  // namespace

int SelectedCaption(const std::uint32_t* argb) {
    const std::uint32_t background = argb[static_cast<std::size_t>(kCaptionTop) * kScreenWidth];
    std::array<std::uint32_t, 3> ink{};
    for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = Ink(argb, kCaptions[i], background);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t self = ink[static_cast<std::size_t>(i)];
        const std::uint32_t a = ink[static_cast<std::size_t>((i + 1) % 3)];
        const std::uint32_t b = ink[static_cast<std::size_t>((i + 2) % 3)];
        if (a == b && self != a && self != background && a != background) return i;
    }
    return -1;
}

}  // namespace tvq
