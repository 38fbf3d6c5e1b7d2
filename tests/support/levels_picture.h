// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "device/screen_layout.h"

namespace tvq {

// The program's picture at these levels with `selected` marked, reached by its keys (each
// channel selected and raised with Up, `selected` last) on the simulated machine, where the
// pauses take no real time: the reference a picture set another way must equal. 640 x 480
// 0xRRGGBB; the driver's arrow where the pointer starts (the middle) when `arrowShown`.
std::vector<std::uint32_t> PictureOfLevels(int blue, int green, int red, Meter selected,
                                           bool arrowShown);

}  // namespace tvq
