// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Scale choice, letterboxing and window -> screen mapping.
#include "device/machine/viewport.h"

#include <gtest/gtest.h>

namespace tvq {
namespace {

TEST(ViewportTest, FitScaleIsTheLargestWholeScaleThatFitsAndAtLeastOne) {
    struct Case {
        int width;
        int height;
        int scale;
    };
    const Case cases[] = {
        {1920, 1040, 2}, {1280, 1024, 2}, {800, 600, 1},  {600, 400, 1},   {3840, 2160, 4},
        {1280, 960, 2},  {1279, 960, 1},  {1280, 959, 1}, {2560, 1400, 2}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(ViewportTest, LetterboxKeepsWholeScalesAndCentresTheRest) {
    struct Case {
        int width;
        int height;
        PixelRect rect;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1000, 700, {180, 110, 640, 480}},   // scale 1 fits, 2 does not: bars on all sides
        {1920, 1080, {320, 60, 1280, 960}},  // scale 2 with bars
        {1281, 961, {0, 0, 1280, 960}},      // odd leftovers: the bar is on the right/bottom
        {320, 480, {0, 120, 320, 240}},      // narrower than 4:3 and below scale 1
        {600, 300, {100, 0, 400, 300}},      // wider than 4:3 and below scale 1
        {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect r = LetterboxRect(c.width, c.height);
        EXPECT_EQ(r.x, c.rect.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.rect.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.rect.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.rect.h) << c.width << "x" << c.height;
    }
}

TEST(ViewportTest, WindowPointsMapThroughScaleLetterboxAndHighDpi) {
    struct Case {
        const char* what;
        int windowX, windowY, windowW, windowH, outputW, outputH;
        int screenX, screenY;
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
        const ScreenPoint p =
            WindowToScreen(c.windowX, c.windowY, c.windowW, c.windowH, c.outputW, c.outputH);
        EXPECT_EQ(p.x, c.screenX) << c.what;
        EXPECT_EQ(p.y, c.screenY) << c.what;
    }
}

TEST(ViewportTest, EmptyWindowsMapToTheOrigin) {
    const ScreenPoint p = WindowToScreen(10, 10, 0, 0, 0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
}  // namespace tvq
