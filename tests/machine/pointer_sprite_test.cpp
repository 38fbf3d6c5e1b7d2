// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The driver's arrow: its shape and its compositing onto a frame.
#include "device/machine/pointer_sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace tvq {
namespace {

constexpr std::uint32_t kBackground = 0xFF123456u;

std::vector<std::uint32_t> Frame(int width, int height) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kBackground);
}

TEST(PointerSpriteTest, ArrowIsSixteenRowsWithTheTipAtTheHotSpot) {
    EXPECT_EQ(kPointerShape.size(), 16u);
    EXPECT_EQ(kPointerShape[0], "#");  // the tip is the top-left pixel and is drawn
    EXPECT_NE(kPointerShape[15].find('#'), std::string_view::npos);
    for (const std::string_view row : kPointerShape) {
        EXPECT_LE(row.size(), static_cast<std::size_t>(kPointerWidth));
        EXPECT_EQ(row.find_first_not_of("#. "), std::string_view::npos);
    }
    // The left edge runs straight down from the tip, as on the classic arrow.
    for (int row = 0; row < 13; ++row) EXPECT_EQ(kPointerShape[row][0], '#') << row;
}

TEST(PointerSpriteTest, WhiteFillIsEnclosedByTheBlackOutline) {
    // Flood the transparent pixels from outside the bitmap: if the outline had a gap, the
    // flood would reach a white pixel through it.
    constexpr int kW = kPointerWidth + 2;
    constexpr int kH = kPointerHeight + 2;
    auto at = [](int x, int y) -> char {
        if (x < 1 || y < 1 || x > kPointerWidth || y > kPointerHeight) return ' ';
        const std::string_view row = kPointerShape[y - 1];
        return x - 1 < static_cast<int>(row.size()) ? row[x - 1] : ' ';
    };
    std::vector<bool> seen(kW * kH, false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    int fillReached = 0;
    int fillTotal = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) fillTotal += at(x, y) == '.';
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || y < 0 || x >= kW || y >= kH || seen[y * kW + x]) continue;
        seen[y * kW + x] = true;
        const char c = at(x, y);
        if (c == '#') continue;
        if (c == '.') ++fillReached;
        stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    EXPECT_GT(fillTotal, 40);
    EXPECT_EQ(fillReached, 0);
}

TEST(PointerSpriteTest, CompositeDrawsBlackAndWhiteAndLeavesTheRest) {
    std::vector<std::uint32_t> frame = Frame(64, 64);
    CompositePointer(frame.data(), 64, 64, 64, 10, 20);
    auto pixel = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * 64 + x]; };
    EXPECT_EQ(pixel(10, 20), kPointerOutlineArgb);  // tip on the hot spot
    EXPECT_EQ(pixel(11, 23), kPointerFillArgb);     // inside, row 3 "#..#"
    EXPECT_EQ(pixel(9, 20), kBackground);
    EXPECT_EQ(pixel(11, 20), kBackground);  // transparent beside the tip
    int changed = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inSprite = x >= 10 && x < 10 + kPointerWidth && y >= 20 && y < 36;
            if (pixel(x, y) != kBackground) {
                ++changed;
                EXPECT_TRUE(inSprite) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 60);
}

TEST(PointerSpriteTest, CompositeClipsAtEveryEdge) {
    // A frame with a row pitch longer than its width: nothing may land in the padding or
    // outside the buffer (the sanitizers watch the latter).
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    constexpr int kPitch = 648;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {639, 479}, {635, 470}, {-5, -5}, {-20, 100}, {700, 10}}) {
        std::vector<std::uint32_t> frame(static_cast<std::size_t>(kPitch) * kHeight, kBackground);
        CompositePointer(frame.data(), kWidth, kHeight, kPitch, x, y);
        for (int row = 0; row < kHeight; ++row) {
            for (int column = kWidth; column < kPitch; ++column) {
                ASSERT_EQ(frame[static_cast<std::size_t>(row) * kPitch + column], kBackground)
                    << "padding touched for pointer at " << x << "," << y;
            }
        }
        if (x == 639 && y == 479) {
            EXPECT_EQ(frame[static_cast<std::size_t>(479) * kPitch + 639], kPointerOutlineArgb);
        }
    }
}

}  // namespace
}  // namespace tvq
