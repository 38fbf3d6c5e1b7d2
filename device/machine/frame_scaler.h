// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// Draws a 640 x 480 frame of 0xAARRGGBB pixels into a host's buffer of 32-bit pixels
// (`width` x `height`, rows `pitch_bytes` apart), scaled by the largest whole number that
// fits, nearest neighbour, centred, with black (all-zero) bars around it. The pixels are
// copied as they are, so a buffer of 0xXXRRGGBB pixels shows them too. Returns false and
// draws nothing when not even scale 1 fits: the host then shrinks the picture its own way,
// into LetterboxRect (viewport.h). Pure.
bool ScaleFrame(const std::uint32_t* argb, void* pixels, int width, int height, int pitch_bytes);

}  // namespace tvq
