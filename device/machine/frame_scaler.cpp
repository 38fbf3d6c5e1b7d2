// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/frame_scaler.h"

#include <algorithm>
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

// Below scale 1 each buffer pixel is the average of the screen pixels it covers, weighed by
// the area it covers of each: every screen pixel weighs in, so a one-pixel line shows as a
// lighter line instead of vanishing. Along one axis, buffer pixel i of `size` covers
// [i * screenSize, (i + 1) * screenSize) and screen pixel s covers [s * size, (s + 1) * size),
// both in units of 1 / (size * screenSize) of the screen: the overlaps are whole numbers and
// each buffer pixel's weights sum to screenSize. An axis at least as long as the screen's
// takes the nearest pixel (weight screenSize), as DrawFraction does.
struct Span {
    int first = 0;   // the first screen pixel covered
    int count = 0;   // how many
    int offset = 0;  // where its weights start
};

void Spans(int size, int screenSize, std::vector<Span>& spans,
           std::vector<std::uint32_t>& weights) {
    spans.assign(static_cast<std::size_t>(size), Span{});
    weights.clear();
    for (int i = 0; i < size; ++i) {
        Span& span = spans[static_cast<std::size_t>(i)];
        span.offset = static_cast<int>(weights.size());
        if (size >= screenSize) {
            span.first = Source(i, size, screenSize);
            span.count = 1;
            weights.push_back(static_cast<std::uint32_t>(screenSize));
            continue;
        }
        const long long low = static_cast<long long>(i) * screenSize;
        const long long high = low + screenSize;
        span.first = static_cast<int>(low / size);
        const int last = static_cast<int>((high - 1) / size);
        span.count = last - span.first + 1;
        for (int s = span.first; s <= last; ++s) {
            const long long from = std::max(low, static_cast<long long>(s) * size);
            const long long to = std::min(high, static_cast<long long>(s + 1) * size);
            weights.push_back(static_cast<std::uint32_t>(to - from));
        }
    }
}

void DrawAveraged(const std::uint32_t* argb, void* pixels, int pitch_bytes,
                  const PixelRect& picture) {
    std::vector<Span> columns;
    std::vector<Span> rows;
    std::vector<std::uint32_t> columnWeights;
    std::vector<std::uint32_t> rowWeights;
    Spans(picture.w, kScreenWidth, columns, columnWeights);
    Spans(picture.h, kScreenHeight, rows, rowWeights);
    // Per buffer column, its four bytes' sums: along a screen row (at most 255 * 640), then
    // down the rows (at most 255 * 640 * 480, inside 32 bits). A screen row under two buffer
    // rows is summed along once: the last one is kept.
    const std::size_t lanes = static_cast<std::size_t>(picture.w) * 4;
    std::vector<std::uint32_t> across(lanes);
    std::vector<std::uint32_t> down(lanes);
    int acrossRow = -1;
    constexpr std::uint32_t kTotal = static_cast<std::uint32_t>(kScreenWidth) * kScreenHeight;
    for (int r = 0; r < picture.h; ++r) {
        const Span& row = rows[static_cast<std::size_t>(r)];
        std::fill(down.begin(), down.end(), 0u);
        for (int k = 0; k < row.count; ++k) {
            const std::uint32_t wy = rowWeights[static_cast<std::size_t>(row.offset + k)];
            if (row.first + k != acrossRow) {
                acrossRow = row.first + k;
                const std::uint32_t* const in =
                    argb + static_cast<std::ptrdiff_t>(acrossRow) * kScreenWidth;
                std::uint32_t* sums = across.data();
                for (const Span& column : columns) {
                    // Bytes 0 and 2, 1 and 3 in the two halves of a 64-bit sum each.
                    std::uint64_t even = 0;
                    std::uint64_t odd = 0;
                    for (int j = 0; j < column.count; ++j) {
                        const std::uint64_t wx =
                            columnWeights[static_cast<std::size_t>(column.offset + j)];
                        const std::uint32_t p = in[column.first + j];
                        even +=
                            wx * ((p & 0xFFu) | (static_cast<std::uint64_t>(p & 0xFF0000u) << 16));
                        odd += wx * (((p >> 8) & 0xFFu) |
                                     (static_cast<std::uint64_t>(p & 0xFF000000u) << 8));
                    }
                    sums[0] = static_cast<std::uint32_t>(even);
                    sums[1] = static_cast<std::uint32_t>(odd);
                    sums[2] = static_cast<std::uint32_t>(even >> 32);
                    sums[3] = static_cast<std::uint32_t>(odd >> 32);
                    sums += 4;
                }
            }
            for (std::size_t i = 0; i < lanes; ++i) down[i] += wy * across[i];
        }
        auto* out = reinterpret_cast<std::uint32_t*>(Row(pixels, pitch_bytes, picture.y + r) +
                                                     static_cast<std::ptrdiff_t>(picture.x) * 4);
        for (int c = 0; c < picture.w; ++c) {
            const std::uint32_t* const sum = &down[4 * static_cast<std::size_t>(c)];
            const auto byte = [](std::uint32_t total) { return (total + kTotal / 2) / kTotal; };
            out[c] =
                byte(sum[0]) | (byte(sum[1]) << 8) | (byte(sum[2]) << 16) | (byte(sum[3]) << 24);
        }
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
    } else if (picture.w < kScreenWidth || picture.h < kScreenHeight) {
        DrawAveraged(argb, pixels, pitch_bytes, picture);
    } else {
        DrawFraction(argb, pixels, pitch_bytes, picture);
    }
}

}  // namespace tvq
