// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/frame_scaler.h"

#include <cstddef>
#include <cstring>

#include "device/graphics_screen.h"
#include "device/machine/viewport.h"

namespace tvq {

namespace {

void Clear(std::uint8_t* row, int count_px) {
    if (count_px > 0) std::memset(row, 0, static_cast<std::size_t>(count_px) * 4);
}

}  // namespace

bool ScaleFrame(const std::uint32_t* argb, void* pixels, int width, int height, int pitch_bytes) {
    const PixelRect picture = LetterboxRect(width, height);
    const int scale = picture.w / kScreenWidth;
    if (scale < 1 || picture.w != kScreenWidth * scale || picture.h != kScreenHeight * scale) {
        return false;
    }
    auto* const base = static_cast<std::uint8_t*>(pixels);
    const auto row = [&](int y) { return base + static_cast<std::ptrdiff_t>(y) * pitch_bytes; };
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    for (int y = 0; y < picture.y; ++y) Clear(row(y), width);
    for (int y = bottom; y < height; ++y) Clear(row(y), width);
    for (int y = picture.y; y < bottom; ++y) {
        Clear(row(y), picture.x);
        Clear(row(y) + static_cast<std::ptrdiff_t>(right) * 4, width - right);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.w) * sizeof(std::uint32_t);
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* const first =
            row(picture.y + y * scale) + static_cast<std::ptrdiff_t>(picture.x) * 4;
        const std::uint32_t* const in = argb + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        if (scale == 1) {
            std::memcpy(first, in, rowBytes);
            continue;
        }
        auto* out = reinterpret_cast<std::uint32_t*>(first);
        for (int x = 0; x < kScreenWidth; ++x) {
            for (int k = 0; k < scale; ++k) *out++ = in[x];
        }
        for (int k = 1; k < scale; ++k) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(k) * pitch_bytes, first, rowBytes);
        }
    }
    return true;
}

}  // namespace tvq
