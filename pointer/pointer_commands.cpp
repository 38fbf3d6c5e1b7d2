// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "pointer/pointer_commands.h"

#include <cmath>
#include <cstddef>

#include "device/screen_layout.h"

namespace tvq {

std::int32_t LevelUnderPointer(std::int32_t y) {
    // The default rounding mode rounds halves to even.
    return static_cast<std::int32_t>(
        std::nearbyint(63.0 - static_cast<double>(y - kMeterTop) / kLevelRowHeight));
}

void PointerCommands::PollPointer() {
    mouse_.MouseStatus(ax, bx, cx, dx);
    // Any button, alone or with others, counts as a press.
    if (bx == 0) return;
    const std::int32_t x = cx;
    const std::int32_t y = dx;

    // The two buttons share the divider, which counts with RESET; the box's bottom line
    // belongs to neither.
    if (y >= kButtonsTop && y < kButtonsBottom) {
        if (x >= kButtonsLeft && x <= kButtonsDivider) {
            mixer_.ResetColors();
            return;
        }
        if (x > kButtonsDivider && x <= kButtonsRight) screen_.EndProgram();
    }

    // Each arrow strip counts from the pixel column left of its edge up to its right edge.
    for (std::size_t meter = 0; meter < kMeterPlaces.size(); ++meter) {
        const int left = kMeterPlaces[meter].frameLeft;
        if (x >= left - 1 && x <= left + kStripWidth) {
            mixer_.SelectChannel(kMeterChannels[meter]);
            StripRow(y);
            return;
        }
    }
}

void PointerCommands::StripRow(std::int32_t y) {
    // From the pixel row above the strip: its top end lowers the level, its bottom end raises
    // it, and a press on the level rows between sets the level under it, then raises it.
    if (y < kStripTop - 1 || y > kStripBottom) return;
    if (y <= kMeterTop) {
        mixer_.LowerLevel();
        return;
    }
    if (y >= kMeterBottom) {
        mixer_.RaiseLevel();
        return;
    }
    pointerLevel = LevelUnderPointer(y);
    mixer_.StoreLevel(pointerLevel);
    mixer_.RaiseLevel();
}

}  // namespace tvq
