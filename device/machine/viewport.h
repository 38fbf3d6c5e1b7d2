// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// Where the 640 x 480 picture goes in a host window, in plain integer geometry. A host places
// it with FitPicture, draws it there with DrawPicture (frame_scaler.h) and maps its pointer
// back with PictureToScreen.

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

// The one fit rule of every host (window, full screen, page): the largest whole scale when it
// fills at least 85 % of the room's limiting side, else the largest 4:3 fit whose sides are
// whole pixels (width a multiple of 4); centred, the rest black. Empty for a room smaller
// than 4 x 3.
PixelRect FitPicture(int width, int height);

// The display a window is on: the one its rectangle overlaps most, else the one whose edge is
// nearest to the window; 0 when there are none.
int DisplayOfWindow(const PixelRect& window, const PixelRect* displays, int count);

// Maps a point in window coordinates to the screen pixel under the picture placed at
// `picture` in the drawable (outputWidth x outputHeight pixels; the window is windowWidth x
// windowHeight units). Points on the black bars or outside map to the nearest screen pixel.
ScreenPoint PictureToScreen(int windowX, int windowY, int windowWidth, int windowHeight,
                            int outputWidth, int outputHeight, const PixelRect& picture);

}  // namespace tvq
