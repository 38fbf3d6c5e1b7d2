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

void SurfaceDrawing::Show(const std::uint32_t* argb) {
    Draw(argb);
    SDL_UpdateWindowSurface(window_);
}

// A resized window has a new surface: it is asked for at every frame.
void SurfaceDrawing::Draw(const std::uint32_t* argb) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    DrawFitted(argb, surface->pixels, surface->w, surface->h, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace tvq
