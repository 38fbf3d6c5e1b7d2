// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/viewport.h"

#include <algorithm>
#include <cmath>

#include "device/graphics_screen.h"

namespace tvq {

namespace {

// The share of the room's limiting side a whole scale must fill to be chosen over a
// fractional fit: a little black is better than soft or uneven pixels, a sea of it is not.
constexpr double kWholeScaleFill = 0.85;

}  // namespace

PixelRect FitPicture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const double most = std::min(static_cast<double>(width) / kScreenWidth,
                                 static_cast<double>(height) / kScreenHeight);
    const int whole = static_cast<int>(most);
    int w = 0;
    if (whole >= 1 && whole >= kWholeScaleFill * most) {
        w = kScreenWidth * whole;
    } else {
        // 4:3 with whole sides: a width that is a multiple of 4.
        w = std::min(width, height * kScreenWidth / kScreenHeight);
        w -= w % 4;
        if (w <= 0) return {};
    }
    const int h = w * kScreenHeight / kScreenWidth;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

int DisplayOfWindow(const PixelRect& window, const PixelRect* displays, int count) {
    int best = 0;
    long long bestArea = 0;
    for (int i = 0; i < count; ++i) {
        const PixelRect& d = displays[i];
        const long long w = std::min(window.x + window.w, d.x + d.w) - std::max(window.x, d.x);
        const long long h = std::min(window.y + window.h, d.y + d.h) - std::max(window.y, d.y);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = i;
        }
    }
    if (bestArea > 0) return best;
    // Off every display: the one with the nearest edge, as a window manager places it.
    long long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const PixelRect& d = displays[i];
        const long long dx = std::max({0, d.x - (window.x + window.w), window.x - (d.x + d.w)});
        const long long dy = std::max({0, d.y - (window.y + window.h), window.y - (d.y + d.h)});
        const long long distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

ScreenPoint PictureToScreen(int windowX, int windowY, int windowWidth, int windowHeight,
                            int outputWidth, int outputHeight, const PixelRect& picture) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    if (picture.w <= 0 || picture.h <= 0) return {};
    // The centre of the window unit, in drawable pixels, then in screen pixels.
    const double outX = (windowX + 0.5) * outputWidth / windowWidth;
    const double outY = (windowY + 0.5) * outputHeight / windowHeight;
    const double screenX = (outX - picture.x) * kScreenWidth / picture.w;
    const double screenY = (outY - picture.y) * kScreenHeight / picture.h;
    const auto clampTo = [](double v, int limit) {
        return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(limit - 1)));
    };
    return {clampTo(screenX, kScreenWidth), clampTo(screenY, kScreenHeight)};
}

}  // namespace tvq
