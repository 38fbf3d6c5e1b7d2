// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "pointer/pointer_commands.h"

#include <cmath>

namespace tvq {

std::int32_t LevelUnderPointer(std::int32_t y) {
    // Five pixel rows per level; the default rounding mode rounds halves to even.
    return static_cast<std::int32_t>(std::nearbyint(63.0 - (y - 61) / 5.0));
}

void PointerCommands::PollPointer() {
    mouse_.MouseStatus(ax, bx, cx, dx);
    // Any button, alone or with others, counts as a press.
    if (bx == 0) return;
    const std::int32_t x = cx;
    const std::int32_t y = dx;

    // The two buttons share the divider x = 440, which counts with RESET; the frame's bottom
    // line y = 437 belongs to neither.
    if (x > 279 && x < 441 && y > 403 && y < 437) {
        mixer_.ResetColors();
        return;
    }
    if (x > 440 && x < 601 && y > 403 && y < 437) {
        screen_.EndProgram();
    }

    // Each arrow strip counts from the pixel column left of its frame edge up to its right edge.
    if (x < 18) return;
    if (x < 37) {
        mixer_.SelectChannel("B");
        StripRow(y);
        return;
    }
    if (x < 82) return;
    if (x < 101) {
        mixer_.SelectChannel("G");
        StripRow(y);
        return;
    }
    if (x < 146) return;
    if (x < 165) {
        mixer_.SelectChannel("R");
        StripRow(y);
        return;
    }
}

void PointerCommands::StripRow(std::int32_t y) {
    if (y < 41) return;
    if (y < 62) {
        mixer_.LowerLevel();
        return;
    }
    if (y > 396) return;
    if (y > 380) {
        mixer_.RaiseLevel();
        return;
    }
    pointerLevel = LevelUnderPointer(y);
    mixer_.StoreLevel(pointerLevel);
    mixer_.RaiseLevel();
}

}  // namespace tvq
