// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace tvq {

// A frame in the host's buffer: the terminal's whole pixel area (the 640 x 480 picture drawn
// by DrawPicture at FitPicture's place, black around it), 0xAARRGGBB pixels whose alpha is
// ignored, rows `pitch_px` pixels apart. The buffer belongs to the host.
struct TerminalFrame {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch_px = 0;

    // The pixel's colour as 0xRRGGBB.
    std::uint32_t Rgb(int x, int y) const {
        return pixels[static_cast<std::ptrdiff_t>(y) * pitch_px + x] & 0xFFFFFFu;
    }
};

}  // namespace tvq
