// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "device/screen_layout.h"

namespace tvq {

// A colour as text gives it, 0..255 a channel.
struct Color8 {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Color8&) const = default;
};

// Reads pasted text as a colour: "#RRGGBB", "#RGB", "RRGGBB", "rgb(R, G, B)" or
// "rgb(R G B)" with whole numbers 0..255 or whole percentages 0..100% (all three alike; a
// percentage is round(p * 255 / 100)), in either case, with spaces around and one line end
// after. Anything else is not a colour.
std::optional<Color8> ParseColorText(std::string_view text);

// The nearest of the 64 levels to an 8-bit value: round(v * 63 / 255) (no half arises).
constexpr int LevelOf8Bits(int value) {
    return (value * 63 * 2 + 255) / (255 * 2);
}

// The levels, by meter (blue, green, red), nearest to a colour.
std::array<int, kMeterCount> LevelsOf(const Color8& color);

// What a paste did, for the host to show: whether the text was a colour, and if so the
// colour as understood and the 64-level colour the mix is set to, both "#RRGGBB".
struct PasteResult {
    bool isColor = false;
    std::string pasted{};
    std::string shown{};
};

// A press of the mouse's left button at a screen pixel.
struct PressPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PressPoint&) const = default;
};

// The row of an arrow strip whose press leaves the channel at `level` (0..63) by the pointer
// commands' rule (the level under the pointer is stored, then raised by one): the middle of
// the level rows of level - 1, for 63 that of 62, so the press never stores 63 and beeps; for
// 0 a row of level -1, the bottom row of the frame's inside.
int LevelPressRow(int level);

// The presses that set the three levels through the program's own pointer commands: one on
// each strip (blue, green, red) at LevelPressRow, then one above the strip of `selected`
// (the meter marked before; none when nothing was), which only selects it again.
struct PressPlan {
    std::array<PressPoint, kMeterCount + 1> presses{};
    std::size_t count = 0;
};
PressPlan PastePresses(const std::array<int, kMeterCount>& levels, std::optional<Meter> selected);

}  // namespace tvq
