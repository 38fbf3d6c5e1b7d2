// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The window's scale, the picture's fit and window -> screen mapping.
#include "device/machine/viewport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "device/graphics_screen.h"
#include "device/machine/window_fit.h"

namespace tvq {
namespace {

// The window's scale: the framed window in the usable area, then the scale asked for.
TEST(ViewportTest, StartScaleIsTheLargestWholeScaleTheFramedWindowFitsCappedByTheOneAsked) {
    constexpr FrameExtents kNone{0, 0, 0, 0};
    constexpr FrameExtents kThick{60, 20, 20, 20};
    struct Case {
        int width;
        int height;
        const FrameExtents* frame;  // nullptr: not known yet
        int asked;
        int scale;
    };
    const Case cases[] = {
        {1920, 1040, &kNone, 0, 2},  {1280, 1024, &kNone, 0, 2},  {800, 600, &kNone, 0, 1},
        {600, 400, &kNone, 0, 1},    {3840, 2160, &kNone, 0, 4},  {1280, 960, &kNone, 0, 2},
        {1279, 960, &kNone, 0, 1},   {1280, 959, &kNone, 0, 1},   {2560, 1400, &kNone, 0, 2},
        {0, 0, &kNone, 0, 1},        {1280, 960, nullptr, 0, 1},  {1296, 1024, nullptr, 0, 2},
        {1296, 1024, &kThick, 0, 1}, {3840, 2160, &kNone, 2, 2},  {3840, 2160, &kNone, 9, 4},
        {1280, 960, nullptr, 3, 1},  {3840, 2160, nullptr, 1, 1}, {640, 480, &kNone, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartScale(c.width, c.height, c.frame, c.asked), c.scale)
            << c.width << "x" << c.height << (c.frame == nullptr ? " unframed" : "") << " asked "
            << c.asked;
    }
}

TEST(ViewportTest, WindowPointsMapThroughWholeScalesBarsAndHighDpi) {
    struct Case {
        const char* what;
        int windowX, windowY, windowW, windowH, outputW, outputH;
        int screenX, screenY;
    };
    // The picture at a whole scale with bars around it, as FitPicture places it in larger
    // rooms.
    const auto whole = [](int outputW, int outputH) {
        const int scale = std::min(outputW / kScreenWidth, outputH / kScreenHeight);
        const int w = kScreenWidth * scale;
        const int h = kScreenHeight * scale;
        return PixelRect{(outputW - w) / 2, (outputH - h) / 2, w, h};
    };
    const Case cases[] = {
        {"scale 1 corner", 0, 0, 640, 480, 640, 480, 0, 0},
        {"scale 1 far corner", 639, 479, 640, 480, 640, 480, 639, 479},
        {"scale 2 halves", 641, 479, 1280, 960, 1280, 960, 320, 239},
        {"scale 2 last", 1279, 959, 1280, 960, 1280, 960, 639, 479},
        {"letterbox origin", 180, 110, 1000, 700, 1000, 700, 0, 0},
        {"letterbox inside", 180 + 100, 110 + 50, 1000, 700, 1000, 700, 100, 50},
        {"left bar clamps", 10, 300, 1000, 700, 1000, 700, 0, 190},
        {"bottom bar clamps", 500, 699, 1000, 700, 1000, 700, 320, 479},
        {"outside the window", -50, 5000, 640, 480, 640, 480, 0, 479},
        {"scale 2 letterboxed", 320 + 2 * 100 + 1, 60 + 2 * 10, 1920, 1080, 1920, 1080, 100, 10},
        // HiDPI: 640 x 480 window units backed by 1280 x 960 pixels show the picture at
        // scale 2; a window unit is one screen pixel.
        {"hidpi", 100, 200, 640, 480, 1280, 960, 100, 200},
        {"hidpi letterboxed", 500, 350, 1000, 700, 2000, 1400, 500 - 180, 350 - 110},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = PictureToScreen(c.windowX, c.windowY, c.windowW, c.windowH, c.outputW,
                                              c.outputH, whole(c.outputW, c.outputH));
        EXPECT_EQ(p.x, c.screenX) << c.what;
        EXPECT_EQ(p.y, c.screenY) << c.what;
    }
}

// The one fit rule: rooms from windows, maximised windows and full screens.
TEST(ViewportTest, FitPictureTakesAWholeScaleFillingEightyFivePercentElseASharpFraction) {
    struct Case {
        const char* what;
        int width;
        int height;
        PixelRect rect;
    };
    const Case cases[] = {
        {"exact scale 1", 640, 480, {0, 0, 640, 480}},
        {"odd leftovers: the bar on the right and at the bottom", 1281, 961, {0, 0, 1280, 960}},
        {"1920 x 1080 full screen: scale 2 fills 89 %", 1920, 1080, {320, 60, 1280, 960}},
        {"1024 x 768 full screen: scale 1 fills 62 %, the fraction all of it",
         1024,
         768,
         {0, 0, 1024, 768}},
        {"1600 x 900: scale 1 fills 53 %, the fraction all of the height",
         1600,
         900,
         {200, 0, 1200, 900}},
        {"1366 x 768 full screen", 1366, 768, {171, 0, 1024, 768}},
        {"a maximised window under a title bar", 1600, 837, {242, 0, 1116, 837}},
        {"scale 1 at exactly 85 %: 752 wide", 752, 564, {56, 42, 640, 480}},
        {"just under 85 %: the fraction", 756, 568, {0, 0, 756, 567}},
        {"scale 2 just filling 85 % of 1505", 1505, 1200, {112, 120, 1280, 960}},
        {"4K: scale 4", 3840, 2160, {640, 120, 2560, 1920}},
        {"1279 x 959: the fraction, not scale 1", 1279, 959, {1, 1, 1276, 957}},
        {"below scale 1, narrow", 320, 480, {0, 120, 320, 240}},
        {"below scale 1, wide", 600, 300, {100, 0, 400, 300}},
        {"smallest: 4 x 3", 5, 3, {0, 0, 4, 3}},
        {"too small for 4 x 3", 3, 2, {0, 0, 0, 0}},
        {"empty", 0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect r = FitPicture(c.width, c.height);
        EXPECT_EQ(r.x, c.rect.x) << c.what;
        EXPECT_EQ(r.y, c.rect.y) << c.what;
        EXPECT_EQ(r.w, c.rect.w) << c.what;
        EXPECT_EQ(r.h, c.rect.h) << c.what;
        if (r.w > 0) {
            // 4:3 on whole pixels, inside the room.
            EXPECT_EQ(r.w * 3, r.h * 4) << c.what;
            EXPECT_GE(r.x, 0) << c.what;
            EXPECT_GE(r.y, 0) << c.what;
            EXPECT_LE(r.x + r.w, c.width) << c.what;
            EXPECT_LE(r.y + r.h, c.height) << c.what;
        }
    }
}

TEST(ViewportTest, TheWindowIsOnTheDisplayItOverlapsMostElseTheNearest) {
    // Two displays side by side: 1920 x 1080 on the left, 1024 x 768 on its right, top-aligned.
    const PixelRect displays[] = {{0, 0, 1920, 1080}, {1920, 0, 1024, 768}};
    struct Case {
        const char* what;
        PixelRect window;
        int display;
    };
    const Case cases[] = {
        {"inside the left", {100, 100, 640, 480}, 0},
        {"inside the right", {2000, 100, 640, 480}, 1},
        {"straddling, mostly left", {1500, 100, 640, 480}, 0},
        {"straddling, mostly right", {1700, 100, 640, 480}, 1},
        {"below the right one, under the left's bottom", {2000, 900, 640, 100}, 0},
        {"off to the right of everything", {4000, 100, 640, 480}, 1},
        {"above and left of everything", {-2000, -2000, 640, 480}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayOfWindow(c.window, displays, 2), c.display) << c.what;
    }
    EXPECT_EQ(DisplayOfWindow({0, 0, 10, 10}, nullptr, 0), 0) << "no displays";
}

// A press lands on the screen pixel the picture shows under it, in whole and fractional fits.
TEST(ViewportTest, PointsMapThroughTheFittedPicture) {
    struct Case {
        const char* what;
        int windowX, windowY, windowW, windowH, outputW, outputH;
        int screenX, screenY;
    };
    const Case cases[] = {
        {"1600 x 900 picture origin", 200, 0, 1600, 900, 1600, 900, 0, 0},
        {"1600 x 900 last pixel", 1399, 899, 1600, 900, 1600, 900, 639, 479},
        {"1600 x 900 middle", 800, 450, 1600, 900, 1600, 900, 320, 240},
        {"1600 x 900 left bar clamps", 5, 450, 1600, 900, 1600, 900, 0, 240},
        {"1920 x 1080 at scale 2", 320 + 2 * 100 + 1, 60 + 2 * 10, 1920, 1080, 1920, 1080, 100, 10},
        {"hidpi fraction: 800 x 450 units, 1600 x 900 pixels", 400, 225, 800, 450, 1600, 900, 320,
         240},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = PictureToScreen(c.windowX, c.windowY, c.windowW, c.windowH, c.outputW,
                                              c.outputH, FitPicture(c.outputW, c.outputH));
        EXPECT_EQ(p.x, c.screenX) << c.what;
        EXPECT_EQ(p.y, c.screenY) << c.what;
    }
}

TEST(ViewportTest, EmptyWindowsMapToTheOrigin) {
    const ScreenPoint p = PictureToScreen(10, 10, 0, 0, 0, 0, FitPicture(0, 0));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
}  // namespace tvq
