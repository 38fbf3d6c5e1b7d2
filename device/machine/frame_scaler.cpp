// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/frame_scaler.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/viewport.h"

namespace tvq {

namespace {

void Clear(std::uint8_t* row, int count_px) {
    if (count_px > 0) std::memset(row, 0, static_cast<std::size_t>(count_px) * 4);
}

std::uint8_t* Row(void* pixels, int pitch_bytes, int y) {
    return static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch_bytes;
}

// Black everywhere outside `picture`.
void ClearAround(void* pixels, int width, int height, int pitch_bytes, const PixelRect& picture) {
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    for (int y = 0; y < picture.y; ++y) Clear(Row(pixels, pitch_bytes, y), width);
    for (int y = bottom; y < height; ++y) Clear(Row(pixels, pitch_bytes, y), width);
    for (int y = picture.y; y < bottom; ++y) {
        Clear(Row(pixels, pitch_bytes, y), picture.x);
        Clear(Row(pixels, pitch_bytes, y) + static_cast<std::ptrdiff_t>(right) * 4, width - right);
    }
}

void DrawWhole(const std::uint32_t* argb, void* pixels, int pitch_bytes, const PixelRect& picture,
               int scale) {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.w) * sizeof(std::uint32_t);
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* const first = Row(pixels, pitch_bytes, picture.y + y * scale) +
                                    static_cast<std::ptrdiff_t>(picture.x) * 4;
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
}

// The screen pixel shown by buffer pixel `c` of a picture `size` pixels long.
int Source(int c, int size, int screenSize) {
    return static_cast<int>((2LL * c + 1) * screenSize / (2LL * size));
}

void DrawFraction(const std::uint32_t* argb, void* pixels, int pitch_bytes,
                  const PixelRect& picture) {
    std::vector<int> columns(static_cast<std::size_t>(picture.w));
    for (int c = 0; c < picture.w; ++c) {
        columns[static_cast<std::size_t>(c)] = Source(c, picture.w, kScreenWidth);
    }
    int lastSource = -1;
    std::uint8_t* lastRow = nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.w) * sizeof(std::uint32_t);
    for (int r = 0; r < picture.h; ++r) {
        const int sy = Source(r, picture.h, kScreenHeight);
        std::uint8_t* const row =
            Row(pixels, pitch_bytes, picture.y + r) + static_cast<std::ptrdiff_t>(picture.x) * 4;
        if (sy == lastSource) {
            std::memcpy(row, lastRow, rowBytes);
            continue;
        }
        const std::uint32_t* const in = argb + static_cast<std::ptrdiff_t>(sy) * kScreenWidth;
        auto* out = reinterpret_cast<std::uint32_t*>(row);
        for (int c = 0; c < picture.w; ++c) out[c] = in[columns[static_cast<std::size_t>(c)]];
        lastSource = sy;
        lastRow = row;
    }
}

// The whole scale, or 0 when the fit is fractional.
int WholeScaleOf(const PixelRect& picture) {
    const int scale = picture.w / kScreenWidth;
    if (scale < 1 || picture.w != scale * kScreenWidth || picture.h != scale * kScreenHeight) {
        return 0;
    }
    return scale;
}

bool Inside(const PixelRect& picture, int width, int height) {
    return picture.w > 0 && picture.h > 0 && picture.x >= 0 && picture.y >= 0 &&
           picture.x + picture.w <= width && picture.y + picture.h <= height;
}

}  // namespace

void DrawPicture(const std::uint32_t* argb, void* pixels, int width, int height, int pitch_bytes,
                 const PixelRect& picture, Bars bars) {
    if (width <= 0 || height <= 0) return;
    const bool inside = Inside(picture, width, height);
    if (bars == Bars::kBlacken) {
        ClearAround(pixels, width, height, pitch_bytes, inside ? picture : PixelRect{});
    }
    if (!inside) return;
    const int scale = WholeScaleOf(picture);
    if (scale >= 1) {
        DrawWhole(argb, pixels, pitch_bytes, picture, scale);
    } else {
        DrawFraction(argb, pixels, pitch_bytes, picture);
    }
}

}  // namespace tvq
