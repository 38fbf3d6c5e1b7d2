// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/window_fit.h"

#include <algorithm>

#include "device/graphics_screen.h"

namespace tvq {

// Takes the frame off the usable area and keeps the smaller whole quotient of the two sides, which
// a positive `asked` can only lower.
int StartScale(int usableWidth, int usableHeight, const FrameExtents* frame, int asked) {
    const FrameExtents& f = frame != nullptr ? *frame : kDecorationAllowance;
    // With the allowance, 1920 x 1080 gives min(1904 / 640, 1016 / 480) = 2; too little room still
    // gives 1.
    const int fits = std::max(1, std::min((usableWidth - f.left - f.right) / kScreenWidth,
                                          (usableHeight - f.top - f.bottom) / kScreenHeight));
    return asked > 0 ? std::min(fits, asked) : fits;
}

}  // namespace tvq
