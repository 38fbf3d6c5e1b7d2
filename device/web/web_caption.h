// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// Which meter's caption is selected in a presented 640 x 480 frame of 0xAARRGGBB pixels: 0
// blue, 1 green, 2 red, or -1 when none stands out. The page names it to a screen reader.
// The selected caption is the one whose ink differs from the other two; the driver's arrow,
// black and white, is no ink.
int SelectedCaption(const std::uint32_t* argb);

}  // namespace tvq
