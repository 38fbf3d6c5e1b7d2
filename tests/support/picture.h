// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Pictures of a window or of an image file, for tests that judge the program by what it shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvq {

// One picture, row-major: 0xRRGGBB words as grabbed from a window, 0xAARRGGBB where alpha
// matters (an icon).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    // As an RGB PNG (alpha dropped).
    bool WritePng(const std::string& path) const;
};

// Where two equally long runs of pixels differ: how many do, and the first one's index.
struct PixelDifference {
    std::size_t count = 0;
    std::size_t first = 0;
};

template <typename Pixel>
PixelDifference Differences(const Pixel* expected, const Pixel* actual, std::size_t size) {
    PixelDifference d;
    for (std::size_t i = 0; i < size; ++i) {
        if (expected[i] == actual[i]) continue;
        if (d.count == 0) d.first = i;
        ++d.count;
    }
    return d;
}

}  // namespace tvq
