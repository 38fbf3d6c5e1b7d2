// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/software_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "device/machine/font.h"

namespace tvq {

const std::array<PaletteColor, kAttributeCount> kDefaultPalette = {
    MakePaletteColor(0, 0, 0),    MakePaletteColor(0, 0, 42),   MakePaletteColor(0, 42, 0),
    MakePaletteColor(0, 42, 42),  MakePaletteColor(42, 0, 0),   MakePaletteColor(42, 0, 42),
    MakePaletteColor(42, 21, 0),  MakePaletteColor(42, 42, 42), MakePaletteColor(21, 21, 21),
    MakePaletteColor(21, 21, 63), MakePaletteColor(21, 63, 21), MakePaletteColor(21, 63, 63),
    MakePaletteColor(63, 21, 21), MakePaletteColor(63, 21, 63), MakePaletteColor(63, 63, 21),
    MakePaletteColor(63, 63, 63),
};

namespace {

constexpr int kLevelMask = 0x3F;  // a palette register keeps 6 bits of each component

bool OnScreen(int x, int y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

std::uint8_t Attr(int attribute) {
    return static_cast<std::uint8_t>(attribute & 0x0F);
}

// Clips the inclusive range [a, b] (in any order) to [0, limit); false when nothing is left.
bool ClipRange(int a, int b, int limit, int& from, int& to) {
    if (a > b) std::swap(a, b);
    if (b < 0 || a >= limit) return false;
    from = std::max(a, 0);
    to = std::min(b, limit - 1);
    return true;
}

}  // namespace

std::uint32_t PaletteColorToArgb(PaletteColor color) {
    const std::uint32_t red = Level6To8(PaletteRed(color) & kLevelMask);
    const std::uint32_t green = Level6To8(PaletteGreen(color) & kLevelMask);
    const std::uint32_t blue = Level6To8(PaletteBlue(color) & kLevelMask);
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

SoftwareScreen::SoftwareScreen() {
    Reset();
}

void SoftwareScreen::Reset() {
    pixels_.fill(0);
    palette_ = kDefaultPalette;
    textAttribute_ = 15;
    ++pixelGeneration_;
    ++paletteGeneration_;
}

void SoftwareScreen::Clear() {
    pixels_.fill(0);
    ++pixelGeneration_;
}

void SoftwareScreen::SetPaletteEntry(int attribute, PaletteColor color) {
    palette_[Attr(attribute)] =
        MakePaletteColor(PaletteRed(color) & kLevelMask, PaletteGreen(color) & kLevelMask,
                         PaletteBlue(color) & kLevelMask);
    ++paletteGeneration_;
}

void SoftwareScreen::SetPixel(int x, int y, int attribute) {
    if (!OnScreen(x, y)) return;
    pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] = Attr(attribute);
    ++pixelGeneration_;
}

int SoftwareScreen::Pixel(int x, int y) const {
    if (!OnScreen(x, y)) return 0;
    return pixels_[static_cast<std::size_t>(y * kScreenWidth + x)];
}

void SoftwareScreen::WriteText(int row, int column, std::string_view text) {
    if (row < 1 || row > kTextRows) return;
    const std::uint8_t ink = Attr(textAttribute_);
    const int top = (row - 1) * kCellHeight;
    bool drew = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // 64-bit so that a column near INT_MAX cannot overflow.
        const long long cell = static_cast<long long>(column) + static_cast<long long>(i);
        if (cell < 1) continue;
        if (cell > kTextColumns) break;
        const int left = static_cast<int>(cell - 1) * kCellWidth;
        const auto& glyph = kFont8x16[static_cast<unsigned char>(text[i])];
        for (int r = 0; r < kCellHeight; ++r) {
            const unsigned bits = glyph[static_cast<std::size_t>(r)];
            std::uint8_t* out = &pixels_[static_cast<std::size_t>((top + r) * kScreenWidth + left)];
            for (int c = 0; c < kCellWidth; ++c) {
                out[c] = (bits & (0x80u >> c)) != 0 ? ink : 0;
            }
        }
        drew = true;
    }
    if (drew) ++pixelGeneration_;
}

namespace {

struct QuotientRemainder {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
};

// (a * b + c) / d and its remainder, exactly, for a quotient that fits 64 bits: the product is
// formed in two 64-bit halves and divided bit by bit (once a line, so speed does not matter).
QuotientRemainder MulAddDivide(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t middle1 = aHigh * bLow;
    const std::uint64_t middle2 = aLow * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (middle1 & 0xFFFFFFFFu) + (middle2 & 0xFFFFFFFFu);
    std::uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFFu);
    std::uint64_t high = aHigh * bHigh + (middle1 >> 32) + (middle2 >> 32) + (middle >> 32);
    low += c;
    if (low < c) ++high;
    QuotientRemainder result;
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = (result.remainder >> 63) != 0;
        const std::uint64_t next = bit >= 64 ? (high >> (bit - 64)) & 1u : (low >> bit) & 1u;
        result.remainder = (result.remainder << 1) | next;
        result.quotient <<= 1;
        if (carry || result.remainder >= d) {
            result.remainder -= d;
            result.quotient |= 1u;
        }
    }
    return result;
}

}  // namespace

void SoftwareScreen::DrawLine(int x1, int y1, int x2, int y2, int attribute) {
    const std::uint8_t value = Attr(attribute);
    // Work along the major axis m (one pixel per step) with the minor axis n following.
    // 64-bit throughout: coordinates may be anywhere in int's range.
    long long dx = static_cast<long long>(x2) - x1;
    long long dy = static_cast<long long>(y2) - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    long long m1 = xMajor ? x1 : y1;
    long long n1 = xMajor ? y1 : x1;
    long long m2 = xMajor ? x2 : y2;
    long long n2 = xMajor ? y2 : x2;
    // Always step the same way along the major axis, so (a -> b) and (b -> a) give the same
    // pixels for every line, not just the straight and diagonal ones.
    if (m1 > m2) {
        std::swap(m1, m2);
        std::swap(n1, n2);
    }
    const long long majorLimit = xMajor ? kScreenWidth : kScreenHeight;
    const long long minorLimit = xMajor ? kScreenHeight : kScreenWidth;
    const long long from = std::max(m1, 0LL);
    const long long to = std::min(m2, majorLimit - 1);
    if (from > to) return;

    const long long majorLength = m2 - m1;
    const long long minorLength = std::llabs(n2 - n1);
    const long long minorStep = n2 >= n1 ? 1 : -1;
    // Bresenham: the minor offset after i steps is round(i * minor / major), halves rounded
    // away from the start, i.e. floor((2 i minor + major) / (2 major)); `error` is that
    // fraction's remainder. Starting at a clipped `from` needs the closed form once, in 128
    // bits because i * minor can exceed 64 bits for extreme coordinates.
    const long long denominator = 2 * std::max(majorLength, 1LL);
    const QuotientRemainder start = MulAddDivide(
        static_cast<std::uint64_t>(from - m1), static_cast<std::uint64_t>(2 * minorLength),
        static_cast<std::uint64_t>(std::max(majorLength, 1LL)),
        static_cast<std::uint64_t>(denominator));
    long long offset = static_cast<long long>(start.quotient);
    long long error = static_cast<long long>(start.remainder);
    bool drew = false;
    for (long long m = from; m <= to; ++m) {
        const long long n = n1 + minorStep * offset;
        if (n >= 0 && n < minorLimit) {
            const long long x = xMajor ? m : n;
            const long long y = xMajor ? n : m;
            pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] = value;
            drew = true;
        }
        error += 2 * minorLength;
        if (error >= denominator) {
            error -= denominator;
            ++offset;
        }
    }
    if (drew) ++pixelGeneration_;
}

void SoftwareScreen::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
    const std::uint8_t value = Attr(attribute);
    bool drew = false;
    int from = 0;
    int to = 0;
    if (ClipRange(x1, x2, kScreenWidth, from, to)) {
        for (int y : {y1, y2}) {
            if (y < 0 || y >= kScreenHeight) continue;
            std::memset(&pixels_[static_cast<std::size_t>(y * kScreenWidth + from)], value,
                        static_cast<std::size_t>(to - from + 1));
            drew = true;
        }
    }
    if (ClipRange(y1, y2, kScreenHeight, from, to)) {
        for (int x : {x1, x2}) {
            if (x < 0 || x >= kScreenWidth) continue;
            for (int y = from; y <= to; ++y) {
                pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] = value;
            }
            drew = true;
        }
    }
    if (drew) ++pixelGeneration_;
}

void SoftwareScreen::FillBox(int x1, int y1, int x2, int y2, int attribute) {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    if (!ClipRange(x1, x2, kScreenWidth, left, right)) return;
    if (!ClipRange(y1, y2, kScreenHeight, top, bottom)) return;
    const std::uint8_t value = Attr(attribute);
    for (int y = top; y <= bottom; ++y) {
        std::memset(&pixels_[static_cast<std::size_t>(y * kScreenWidth + left)], value,
                    static_cast<std::size_t>(right - left + 1));
    }
    ++pixelGeneration_;
}

namespace {

// Eight pixels at a time, for the fill's long runs (the browser runs the start-up's fill in
// its first, unoptimised compilation, where every pixel's own test costs).
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t EightBytes(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// 0x80 in each byte of `word` that equals `value`, 0 in the others (exact: no carry crosses a
// byte).
std::uint64_t BytesEqualTo(std::uint64_t word, std::uint8_t value) {
    const std::uint64_t difference = word ^ (kEveryByte * value);
    return ~(((difference & kLowBits) + kLowBits) | difference | kLowBits);
}

}  // namespace

void SoftwareScreen::BorderFill(int x, int y, int paintAttribute, int borderAttribute) {
    if (!OnScreen(x, y)) return;
    const std::uint8_t border = Attr(borderAttribute);
    const std::uint8_t paint = Attr(paintAttribute);
    if (pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] == border) return;

    // The region is what was not the border when the fill began and is not painted by this
    // fill yet, so the fill ends whatever the paint is (even the seed's own attribute or the
    // border's): a pixel this fill painted is its own, whatever it shows now.
    if (fillPainted_.empty()) fillPainted_.resize(pixels_.size());
    if (++fillNumber_ == 0) {
        std::fill(fillPainted_.begin(), fillPainted_.end(), std::uint8_t{0});
        fillNumber_ = 1;
    }
    const std::uint8_t number = fillNumber_;
    std::uint8_t* painted = fillPainted_.data();
    std::uint8_t* pixels = pixels_.data();
    const auto open = [&](int i) { return painted[i] != number && pixels[i] != border; };
    // 0 where the eight pixels from i on are all open, kHighBits where none is.
    const auto closedEight = [&](int i) {
        return BytesEqualTo(EightBytes(painted + i), number) |
               BytesEqualTo(EightBytes(pixels + i), border);
    };

    // Scanline fill: paint a whole horizontal run, then queue one seed for each run of
    // unpainted region pixels directly above and below it.
    fillStack_.clear();
    fillStack_.push_back({x, y});
    while (!fillStack_.empty()) {
        const FillSeed seed = fillStack_.back();
        fillStack_.pop_back();
        const int row = seed.y * kScreenWidth;
        if (!open(row + seed.x)) continue;
        int left = seed.x;
        while (left >= 8 && closedEight(row + left - 8) == 0) left -= 8;
        while (left > 0 && open(row + left - 1)) --left;
        int right = seed.x;
        while (right + 8 <= kScreenWidth - 1 && closedEight(row + right + 1) == 0) right += 8;
        while (right < kScreenWidth - 1 && open(row + right + 1)) ++right;
        std::memset(painted + row + left, number, static_cast<std::size_t>(right - left + 1));
        std::memset(pixels + row + left, paint, static_cast<std::size_t>(right - left + 1));
        for (int ny : {seed.y - 1, seed.y + 1}) {
            if (ny < 0 || ny >= kScreenHeight) continue;
            const int next = ny * kScreenWidth;
            bool inRun = false;
            int i = left;
            while (i <= right) {
                const std::uint64_t closed = right - i >= 7 ? closedEight(next + i) : 1;
                if (closed == 0 || closed == kHighBits) {
                    if (closed == 0 && !inRun) fillStack_.push_back({i, ny});
                    inRun = closed == 0;
                    i += 8;
                    continue;
                }
                const int end = std::min(right, i + 7);
                for (; i <= end; ++i) {
                    const bool isOpen = open(next + i);
                    if (isOpen && !inRun) fillStack_.push_back({i, ny});
                    inRun = isOpen;
                }
            }
        }
    }
    ++pixelGeneration_;
}

void SoftwareScreen::ConvertToArgb(std::uint32_t* destination, int pitchPixels,
                                   PixelOrder order) const {
    if (destination == nullptr || pitchPixels < kScreenWidth) return;
    std::array<std::uint32_t, kAttributeCount> argb{};
    for (std::size_t i = 0; i < argb.size(); ++i) {
        argb[i] = PaletteColorToArgb(palette_[i]);
        if (order == PixelOrder::kAbgr) argb[i] = ArgbToAbgr(argb[i]);
    }
    const std::uint8_t* in = pixels_.data();
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint32_t* out = destination + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        for (int x = 0; x < kScreenWidth; ++x) out[x] = argb[in[x] & 0x0F];
        in += kScreenWidth;
    }
}

}  // namespace tvq
