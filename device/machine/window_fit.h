// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// The space a window manager's title bar and frame take around the window.
struct FrameExtents {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Room kept for the title bar and frame while their real size is not known (on X11 until the
// window manager has framed the window; on Wayland never).
constexpr FrameExtents kDecorationAllowance{48, 8, 16, 8};

// The window's scale, the one rule of every desktop host: the largest whole scale (at least
// 1) at which the framed window fits into the desktop's usable area, with the real frame
// when it is known, otherwise with the allowance; no larger than `asked` (--scale N), when
// that is 1 or more.
int StartScale(int usableWidth, int usableHeight, const FrameExtents* frame, int asked);

}  // namespace tvq
