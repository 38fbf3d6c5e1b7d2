// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "device/sdl/sdl_drawing.h"

namespace tvq {

// Frames scaled straight into the window's own surface, with no renderer: with
// SDL_HINT_FRAMEBUFFER_ACCELERATION off, on X11 a shared-memory image rather than a GL
// texture. For a 640 x 480 picture scaled by whole numbers it is quicker from event to picture
// and costs less CPU than a renderer, and it starts no GL threads (docs/performance.md).
class SurfaceDrawing final : public SdlDrawing {
public:
    // Null when the window has no surface of 32-bit pixels to draw into (Wayland has none).
    static std::unique_ptr<SurfaceDrawing> Open(SDL_Window* window);

    explicit SurfaceDrawing(SDL_Window* window) : window_(window) {}

    void OutputSize(int& width, int& height) const override;
    void Show(const std::uint32_t* argb) override;
    void Invalidate() override { whole_ = true; }

private:
    SDL_Window* window_ = nullptr;
    // The black around the picture is drawn and shown once for a surface, not every frame:
    // in full screen it is most of the pixels.
    bool whole_ = true;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tvq
