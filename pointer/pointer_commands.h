// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "color/mix_state.h"
#include "device/graphics_screen.h"
#include "pointer/mouse.h"

namespace tvq {

// The level that a press at pixel row y of an arrow strip's level rows (those inside the
// meter's frame) sets before the raise that follows: 63 - (y - kMeterTop) / kLevelRowHeight,
// to the nearest integer, halves to even. -1..63.
std::int32_t LevelUnderPointer(std::int32_t y);

// The pointer branch of the main loop: one status poll per pass, and while a button is down
// the command of the region under the pointer. The button state is sampled, so a held press
// repeats its command every pass.
class PointerCommands {
public:
    PointerCommands(GraphicsScreen& screen, Mouse& mouse, ColorMixer& mixer)
        : screen_(screen), mouse_(mouse), mixer_(mixer) {}

    void PollPointer();

    // The status variables, named after the driver registers; each poll overwrites them and
    // hands the previous values back in.
    std::int16_t ax = 0;
    std::int16_t bx = 0;  // button state
    std::int16_t cx = 0;  // pointer x
    std::int16_t dx = 0;  // pointer y
    // The level under the pointer, read only right after a press on the level rows.
    std::int32_t pointerLevel = 0;

private:
    void StripRow(std::int32_t y);

    GraphicsScreen& screen_;
    Mouse& mouse_;
    ColorMixer& mixer_;
};

}  // namespace tvq
