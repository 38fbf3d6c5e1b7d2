// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The one drawing into a host's pixel buffer, at FitPicture's place: every pixel of the buffer
// checked against the picture, for buffers with and without padding at the row ends.
#include "device/machine/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/viewport.h"

namespace tvq {
namespace {

constexpr std::uint32_t kUntouched = 0x12345678u;

// A frame whose every pixel differs from its neighbours and from black.
std::vector<std::uint32_t> Frame() {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
    }
    return frame;
}

TEST(FrameScalerTest, ScalesByWholeNumbersIntoTheCentreWithBlackBars) {
    const struct {
        int width;
        int height;
        int pitch_px;  // row length of the buffer, padding included
        int scale;
        int x;  // the picture's top left corner
        int y;
    } cases[] = {
        {640, 480, 640, 1, 0, 0},      {641, 481, 644, 1, 0, 0},
        {700, 500, 700, 1, 30, 10},    {1280, 960, 1280, 2, 0, 0},
        {1400, 1000, 1408, 2, 60, 20}, {1920, 1080, 1920, 2, 320, 60},
        {2000, 1500, 2000, 3, 40, 30}, {2560, 1440, 2560, 3, 320, 0},
    };
    const std::vector<std::uint32_t> frame = Frame();
    for (const auto& c : cases) {
        std::vector<std::uint32_t> buffer(static_cast<std::size_t>(c.pitch_px) * c.height,
                                          kUntouched);
        const PixelRect picture = FitPicture(c.width, c.height);
        ASSERT_EQ(picture.w, kScreenWidth * c.scale) << c.width << "x" << c.height;
        DrawPicture(frame.data(), buffer.data(), c.width, c.height, c.pitch_px * 4, picture);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.pitch_px; ++x) {
                const int sx = x - c.x;
                const int sy = y - c.y;
                std::uint32_t expected = 0;
                if (x >= c.width) {
                    expected = kUntouched;  // the row's padding is not the picture's
                } else if (sx >= 0 && sy >= 0 && sx < kScreenWidth * c.scale &&
                           sy < kScreenHeight * c.scale) {
                    expected = frame[static_cast<std::size_t>(sy / c.scale) * kScreenWidth +
                                     static_cast<std::size_t>(sx / c.scale)];
                }
                const std::uint32_t got = buffer[static_cast<std::size_t>(y) * c.pitch_px + x];
                if (got != expected && ++wrong <= 3) {
                    ADD_FAILURE() << c.width << "x" << c.height << " at (" << x << ", " << y
                                  << "): " << std::hex << got << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
    }
}

// Without a picture in it (a room too small, a place outside) the buffer is black, or left as
// it is when its bars are kept.
TEST(FrameScalerTest, WithoutAPictureInsideOnlyTheBarsAreDrawn) {
    const std::vector<std::uint32_t> frame = Frame();
    const struct {
        const char* what;
        int width;
        int height;
        PixelRect picture;
    } cases[] = {
        {"too small for 4 x 3", 3, 2, FitPicture(3, 2)},
        {"empty place", 640, 480, {}},
        {"past the right edge", 640, 480, {1, 0, 640, 480}},
        {"above the top", 1280, 960, {0, -1, 640, 480}},
    };
    for (const auto& c : cases) {
        for (const Bars bars : {Bars::kBlacken, Bars::kKeep}) {
            std::vector<std::uint32_t> buffer(static_cast<std::size_t>(c.width) * c.height,
                                              kUntouched);
            DrawPicture(frame.data(), buffer.data(), c.width, c.height, c.width * 4, c.picture,
                        bars);
            const std::uint32_t expected = bars == Bars::kBlacken ? 0 : kUntouched;
            for (const std::uint32_t pixel : buffer) ASSERT_EQ(pixel, expected) << c.what;
        }
    }
    DrawPicture(frame.data(), nullptr, 0, 0, 0, FitPicture(0, 0));  // nothing to draw into
}

// With the bars kept, a frame changes the picture's pixels alone: the same pixels as a whole
// drawing inside, whatever was around it.
TEST(FrameScalerTest, KeptBarsAreLeftAsTheyAre) {
    const std::vector<std::uint32_t> frame = Frame();
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1600, 900}}) {
        const PixelRect picture = FitPicture(width, height);
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(width) * height, kUntouched);
        DrawPicture(frame.data(), whole.data(), width, height, width * 4, picture);
        std::vector<std::uint32_t> kept(whole.size(), kUntouched);
        DrawPicture(frame.data(), kept.data(), width, height, width * 4, picture, Bars::kKeep);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= picture.x && y >= picture.y && x < picture.x + picture.w &&
                                    y < picture.y + picture.h;
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                if (kept[i] != (inside ? whole[i] : kUntouched)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << width << "x" << height;
    }
}

// Fractional fits: every buffer pixel shows the screen pixel a press there maps to, black
// around; enlarged, no screen pixel is dropped and each is sampled right at its centre.
TEST(FrameScalerTest, FractionalFitsShowWhatAPressThereHitsAndDropNothingWhenEnlarged) {
    const std::vector<std::uint32_t> frame = Frame();
    const struct {
        int width;
        int height;
        int pitch_px;
    } cases[] = {{1600, 900, 1600}, {1024, 768, 1032}, {1366, 768, 1366}, {1279, 959, 1280},
                 {1600, 837, 1600}, {320, 480, 320},   {5, 3, 8}};
    for (const auto& c : cases) {
        const PixelRect picture = FitPicture(c.width, c.height);
        ASSERT_NE(picture.w % kScreenWidth, 0) << c.width << "x" << c.height << " is a whole fit";
        std::vector<std::uint32_t> buffer(static_cast<std::size_t>(c.pitch_px) * c.height,
                                          kUntouched);
        DrawPicture(frame.data(), buffer.data(), c.width, c.height, c.pitch_px * 4, picture);
        const auto at = [&](int x, int y) {
            return buffer[static_cast<std::size_t>(y) * c.pitch_px + x];
        };
        const auto screen = [&](int x, int y) {
            return frame[static_cast<std::size_t>(y) * kScreenWidth + x];
        };
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.pitch_px; ++x) {
                std::uint32_t expected = 0;
                if (x >= c.width) {
                    expected = kUntouched;
                } else if (x >= picture.x && y >= picture.y && x < picture.x + picture.w &&
                           y < picture.y + picture.h) {
                    const ScreenPoint p =
                        PictureToScreen(x, y, c.width, c.height, c.width, c.height, picture);
                    expected = screen(p.x, p.y);
                }
                if (at(x, y) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << c.width << "x" << c.height << " at (" << x << ", " << y
                                  << "): " << std::hex << at(x, y) << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
        if (picture.w < kScreenWidth) continue;
        int missed = 0;
        for (int sy = 0; sy < kScreenHeight; ++sy) {
            for (int sx = 0; sx < kScreenWidth; ++sx) {
                const int x = picture.x + (2 * sx + 1) * picture.w / (2 * kScreenWidth);
                const int y = picture.y + (2 * sy + 1) * picture.h / (2 * kScreenHeight);
                if (at(x, y) != screen(sx, sy)) ++missed;
            }
        }
        EXPECT_EQ(missed, 0) << c.width << "x" << c.height
                             << ": screen pixels not found at their centres";
    }
}

}  // namespace
}  // namespace tvq
