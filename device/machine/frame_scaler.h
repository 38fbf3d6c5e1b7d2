// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/machine/viewport.h"

namespace tvq {

// Draws a 640 x 480 frame of 0xAARRGGBB pixels into a host's buffer of 32-bit pixels
// (`width` x `height`, rows `pitch_bytes` apart), scaled by the largest whole number that
// fits, nearest neighbour, centred, with black (all-zero) bars around it. The pixels are
// copied as they are, so a buffer of 0xXXRRGGBB pixels shows them too. Returns false and
// draws nothing when not even scale 1 fits. The whole-scale placement alone (LetterboxRect):
// hosts draw with DrawPicture at FitPicture's place. Pure.
bool ScaleFrame(const std::uint32_t* argb, void* pixels, int width, int height, int pitch_bytes);

// Draws the frame into `picture` (FitPicture's place, inside the buffer) nearest-neighbour
// and the rest of the buffer black. Buffer column c of the picture shows screen column
// floor((c + 0.5) * 640 / picture.w), as PictureToScreen maps a point, and rows likewise; a
// whole scale takes ScaleFrame's path. Pure.
void DrawPicture(const std::uint32_t* argb, void* pixels, int width, int height, int pitch_bytes,
                 const PixelRect& picture);

// Draws the frame into `picture` alone, leaving the rest of the buffer as it is (black
// already, from an earlier DrawPicture of the same size). Pure.
void DrawPictureOnly(const std::uint32_t* argb, void* pixels, int width, int height,
                     int pitch_bytes, const PixelRect& picture);

// Draws the frame at FitPicture(width, height).
inline void DrawFitted(const std::uint32_t* argb, void* pixels, int width, int height,
                       int pitch_bytes) {
    DrawPicture(argb, pixels, width, height, pitch_bytes, FitPicture(width, height));
}

}  // namespace tvq
