// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// How a host takes the frame's 32-bit pixels: 0xAARRGGBB (the desktop's surfaces, the PNG
// writer), or 0xAABBGGRR, which on a little-endian machine are the bytes R, G, B, A that a
// canvas's ImageData holds, so that the page shows the machine's frame as it is.
enum class PixelOrder { kArgb, kAbgr };

constexpr std::uint32_t ArgbToAbgr(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}

}  // namespace tvq
