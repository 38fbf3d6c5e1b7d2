// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// Where the 640 x 480 picture goes in a host window, in plain integer geometry.

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The largest whole-number scale at which the picture fits into width x height (e.g. the
// desktop's usable area less the window decorations); at least 1.
int FitScale(int width, int height);

// The picture's place in a drawable of width x height pixels: the largest whole-number scale
// that fits, centred with black bars around it; when even scale 1 does not fit, the largest
// rectangle of the picture's 4:3 shape that fits, centred. Empty for an empty drawable.
PixelRect LetterboxRect(int width, int height);

// Maps a point in window coordinates to the screen pixel under it. The window is
// windowWidth x windowHeight in the host's window units and its drawable outputWidth x
// outputHeight pixels (they differ on HiDPI displays). Points on the black bars or outside
// the window map to the nearest screen pixel.
ScreenPoint WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight,
                           int outputWidth, int outputHeight);

}  // namespace tvq
