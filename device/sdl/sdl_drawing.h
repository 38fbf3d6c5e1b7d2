// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tvq {

// One way of putting the machine's frames into the window: nearest neighbour at FitPicture's
// place, black around it (SurfaceDrawing, RendererDrawing).
class SdlDrawing {
public:
    virtual ~SdlDrawing() = default;

    // The drawable's size in pixels (more than the window's size in units on HiDPI).
    virtual void OutputSize(int& width, int& height) const = 0;
    // Draws a 640 x 480 frame of 0xAARRGGBB pixels into the window and shows it.
    virtual void Show(const std::uint32_t* argb) = 0;
    // The window's picture is gone (exposed, resized): the next Show draws all of it.
    virtual void Invalidate() {}
    // The renderer that draws, or null when none does.
    virtual SDL_Renderer* Renderer() const { return nullptr; }
};

}  // namespace tvq
