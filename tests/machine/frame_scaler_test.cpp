// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The one drawing into a host's pixel buffer, at FitPicture's place: every pixel of the buffer
// checked against the picture, for buffers with and without padding at the row ends.
#include "device/machine/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Fractional fits at scale 1 and above: every buffer pixel shows the screen pixel a press
// there maps to, black around; no screen pixel is dropped and each is sampled right at its
// centre.
TEST(FrameScalerTest, FractionalFitsShowWhatAPressThereHitsAndDropNothingWhenEnlarged) {
    const std::vector<std::uint32_t> frame = Frame();
    const struct {
        int width;
        int height;
        int pitch_px;
    } cases[] = {{1600, 900, 1600}, {1024, 768, 1032}, {1366, 768, 1366},
                 {1279, 959, 1280}, {1600, 837, 1600}, {900, 700, 904}};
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

// Below scale 1, by area averaging. The rooms: a narrow page (447 x 315 CSS px at ratio 1), a
// small window, a quarter and the least fit.
struct SmallRoom {
    int width;
    int height;
    int pitch_px;
};
constexpr SmallRoom kSmallRooms[] = {
    {447, 315, 448}, {500, 420, 500}, {639, 479, 640}, {320, 240, 320}, {161, 200, 164}, {5, 3, 8},
};

std::vector<std::uint32_t> Draw(const std::vector<std::uint32_t>& frame, const SmallRoom& room,
                                PixelRect& picture) {
    picture = FitPicture(room.width, room.height);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(room.pitch_px) * room.height,
                                      kUntouched);
    DrawPicture(frame.data(), buffer.data(), room.width, room.height, room.pitch_px * 4, picture);
    return buffer;
}

int Byte(std::uint32_t pixel, int lane) {
    return static_cast<int>((pixel >> (8 * lane)) & 0xFFu);
}

// Each byte is the area-weighted mean of the screen pixels under the buffer pixel, computed
// here in floating point from the overlaps (to within rounding); a uniform frame stays its
// colour exactly (the weights sum to the whole); the bars are black, the padding untouched.
TEST(FrameScalerTest, BelowScaleOneEachPixelIsTheMeanOfTheScreenUnderIt) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u) ^ 0x5A5A5A5Au;
    }
    const std::vector<std::uint32_t> uniform(frame.size(), 0xFF3366CCu);
    for (const SmallRoom& room : kSmallRooms) {
        PixelRect picture;
        const std::vector<std::uint32_t> flat = Draw(uniform, room, picture);
        const std::vector<std::uint32_t> mixed = Draw(frame, room, picture);
        ASSERT_LT(picture.w, kScreenWidth) << room.width << "x" << room.height;
        const double sx = static_cast<double>(kScreenWidth) / picture.w;
        const double sy = static_cast<double>(kScreenHeight) / picture.h;
        int wrong = 0;
        for (int y = 0; y < room.height; ++y) {
            for (int x = 0; x < room.pitch_px; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * room.pitch_px + x;
                const int c = x - picture.x;
                const int r = y - picture.y;
                if (x >= room.width) {
                    wrong += flat[i] != kUntouched;
                    continue;
                }
                if (c < 0 || r < 0 || c >= picture.w || r >= picture.h) {
                    wrong += flat[i] != 0 || mixed[i] != 0;
                    continue;
                }
                wrong += flat[i] != 0xFF3366CCu;
                double sum[4] = {0, 0, 0, 0};
                for (int v = static_cast<int>(r * sy); v < kScreenHeight && v < (r + 1) * sy; ++v) {
                    const double wy =
                        std::min<double>(v + 1, (r + 1) * sy) - std::max<double>(v, r * sy);
                    for (int u = static_cast<int>(c * sx); u < kScreenWidth && u < (c + 1) * sx;
                         ++u) {
                        const double wx =
                            std::min<double>(u + 1, (c + 1) * sx) - std::max<double>(u, c * sx);
                        const std::uint32_t p =
                            frame[static_cast<std::size_t>(v) * kScreenWidth + u];
                        for (int lane = 0; lane < 4; ++lane) sum[lane] += wx * wy * Byte(p, lane);
                    }
                }
                for (int lane = 0; lane < 4; ++lane) {
                    const double expected = sum[lane] / (sx * sy);
                    if (std::abs(Byte(mixed[i], lane) - expected) > 0.51 && ++wrong <= 3) {
                        ADD_FAILURE() << room.width << "x" << room.height << " at (" << x << ", "
                                      << y << ") byte " << lane << ": " << Byte(mixed[i], lane)
                                      << " instead of " << expected;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << room.width << "x" << room.height;
    }
}

// A one-pixel white line on black, anywhere, shows as a line: in the buffer pixels over it at
// least one is lit by half the scale's share of white or more, and none beside them is lit.
TEST(FrameScalerTest, BelowScaleOneEveryOnePixelLineSurvives) {
    for (const SmallRoom& room : kSmallRooms) {
        for (const bool vertical : {true, false}) {
            const int length = vertical ? kScreenWidth : kScreenHeight;
            for (int at = 0; at < length; at += (at < 8 || at > length - 9) ? 1 : 13) {
                std::vector<std::uint32_t> frame(
                    static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u);
                for (int i = 0; i < (vertical ? kScreenHeight : kScreenWidth); ++i) {
                    const int x = vertical ? at : i;
                    const int y = vertical ? i : at;
                    frame[static_cast<std::size_t>(y) * kScreenWidth + x] = 0xFFFFFFFFu;
                }
                PixelRect picture;
                const std::vector<std::uint32_t> buffer = Draw(frame, room, picture);
                const int size = vertical ? picture.w : picture.h;
                const int lowest = 255 * size / length / 2;
                // The buffer pixels the line's screen pixel overlaps, by their spans.
                const int first = at * size / length;
                const int last = ((at + 1) * size - 1) / length;
                int brightest = 0;
                int stray = 0;
                for (int k = 0; k < size; ++k) {
                    const int x = picture.x + (vertical ? k : picture.w / 2);
                    const int y = picture.y + (vertical ? picture.h / 2 : k);
                    const int level =
                        Byte(buffer[static_cast<std::size_t>(y) * room.pitch_px + x], 1);
                    if (k >= first && k <= last)
                        brightest = std::max(brightest, level);
                    else
                        stray += level != 0;
                }
                EXPECT_GE(brightest, std::max(1, lowest))
                    << room.width << "x" << room.height << (vertical ? " column " : " row ") << at;
                EXPECT_EQ(stray, 0)
                    << room.width << "x" << room.height << (vertical ? " column " : " row ") << at;
            }
        }
    }
}

// Below scale 1 a press still lands on a screen pixel the buffer pixel under it shows: one of
// those it averages, along each side, on every buffer pixel of the picture.
TEST(FrameScalerTest, BelowScaleOnePressesLandOnAPixelTheyShow) {
    for (const SmallRoom& room : kSmallRooms) {
        const PixelRect picture = FitPicture(room.width, room.height);
        int wrong = 0;
        for (int c = 0; c < picture.w; ++c) {
            for (int r = 0; r < picture.h; r += c % 7 == 0 ? 1 : picture.h - 1) {
                const ScreenPoint p =
                    PictureToScreen(picture.x + c, picture.y + r, room.width, room.height,
                                    room.width, room.height, picture);
                // Buffer pixel c covers screen [c * 640 / w, (c + 1) * 640 / w), rows likewise.
                const bool across = p.x * picture.w < (c + 1) * kScreenWidth &&
                                    (p.x + 1) * picture.w > c * kScreenWidth;
                const bool down = p.y * picture.h < (r + 1) * kScreenHeight &&
                                  (p.y + 1) * picture.h > r * kScreenHeight;
                if (!(across && down) && ++wrong <= 3) {
                    ADD_FAILURE() << room.width << "x" << room.height << ": (" << c << ", " << r
                                  << ") maps to (" << p.x << ", " << p.y << ")";
                }
            }
        }
        EXPECT_EQ(wrong, 0) << room.width << "x" << room.height;
    }
}

}  // namespace
}  // namespace tvq
