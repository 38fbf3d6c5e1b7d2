// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/viewport.h"

#include <algorithm>
#include <cmath>

#include "device/graphics_screen.h"

namespace tvq {

int FitScale(int width, int height) {
    return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

PixelRect LetterboxRect(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
    int w = 0;
    int h = 0;
    if (scale >= 1) {
        w = kScreenWidth * scale;
        h = kScreenHeight * scale;
    } else if (width * kScreenHeight <= height * kScreenWidth) {
        w = width;  // narrower than 4:3: bars above and below
        h = std::max(1, width * kScreenHeight / kScreenWidth);
    } else {
        h = height;
        w = std::max(1, height * kScreenWidth / kScreenHeight);
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

ScreenPoint WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight,
                           int outputWidth, int outputHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const PixelRect picture = LetterboxRect(outputWidth, outputHeight);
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
