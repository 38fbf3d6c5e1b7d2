// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/surface_drawing.h"

#include "device/machine/frame_scaler.h"

namespace tvq {

std::unique_ptr<SurfaceDrawing> SurfaceDrawing::Open(SDL_Window* window) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
                               surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
        return nullptr;
    }
    return std::make_unique<SurfaceDrawing>(window);
}

void SurfaceDrawing::OutputSize(int& width, int& height) const {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
}

// A resized window has a new surface: it is asked for at every frame.
void SurfaceDrawing::Show(const std::uint32_t* argb) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface->w != width_ || surface->h != height_) whole_ = true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const PixelRect picture = FitPicture(surface->w, surface->h);
    // The bars are drawn once a surface: a frame changes only the picture.
    DrawPicture(argb, surface->pixels, surface->w, surface->h, surface->pitch, picture,
                whole_ ? Bars::kBlacken : Bars::kKeep);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole_ || picture.w <= 0) {
        if (SDL_UpdateWindowSurface(window_) != 0) return;
        whole_ = false;
        width_ = surface->w;
        height_ = surface->h;
        return;
    }
    const SDL_Rect shown{picture.x, picture.y, picture.w, picture.h};
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
}

}  // namespace tvq
