// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/machine/viewport.h"

namespace tvq {

// What DrawPicture does with the buffer outside the picture.
enum class Bars {
    kBlacken,  // makes it black
    kKeep,     // leaves it as it is: black already, from an earlier DrawPicture of this size
};

// The one drawing of every host that draws its own pixels: a 640 x 480 frame of 0xAARRGGBB
// pixels into `picture` (FitPicture's place, inside the buffer of 32-bit pixels, `width` x
// `height`, rows `pitch_bytes` apart). At scale 1 and above nearest-neighbour: buffer column
// c of the picture shows screen column floor((c + 0.5) * 640 / picture.w), as PictureToScreen
// maps a point, and rows likewise; the pixels are copied as they are, so a buffer of
// 0xXXRRGGBB pixels shows them too. Below scale 1 (fewer buffer pixels than the screen has,
// along either side) by area averaging: each buffer pixel is the mean of the screen pixels
// under it, each byte apart, weighed by how much of each it covers, so that every screen pixel
// weighs in and a one-pixel line stays a (lighter) line; a uniform area stays its colour. Of an
// empty picture, or one not inside the buffer, only the bars are drawn. Pure.
void DrawPicture(const std::uint32_t* argb, void* pixels, int width, int height, int pitch_bytes,
                 const PixelRect& picture, Bars bars = Bars::kBlacken);

}  // namespace tvq
