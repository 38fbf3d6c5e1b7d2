// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/renderer_drawing.h"

#include <cstddef>

#include "device/graphics_screen.h"
#include "device/machine/frame_scaler.h"
#include "device/machine/viewport.h"

namespace tvq {

// Draws frames through an SDL renderer. Open tries for a renderer, falling back from the requested
// kind to software and then to whatever SDL offers, and hands it over with a frame-sized texture
// to an object that owns both. Show then measures the output afresh for each frame, fits the
// picture into it, uploads the pixels to one of two textures and presents the result over black.
std::unique_ptr<RendererDrawing> RendererDrawing::Open(SDL_Window* window, bool driverChosen,
                                                       std::string& error) {
    // No vsync: presents are paced by the caller, and a present must never block the
    // program's loop.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, driverChosen ? 0 : SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // Wayland gives a window no surface of its own to draw into: take what it has.
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          kScreenWidth, kScreenHeight);
    // No object owns the renderer yet, so it is released by hand. The error text is copied first,
    // as a later SDL call may replace it.
    if (texture == nullptr) {
        error = std::string("cannot create the screen texture: ") + SDL_GetError();
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return std::make_unique<RendererDrawing>(window, renderer, texture);
}

// Textures go before the renderer, which would free them itself and leave these pointers dangling.
// The window is not destroyed here.
RendererDrawing::~RendererDrawing() {
    if (small_ != nullptr) SDL_DestroyTexture(small_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

// If the renderer cannot tell, the window's size in units stands in, which on HiDPI is smaller
// than the pixel size.
void RendererDrawing::OutputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        SDL_GetWindowSize(window_, &width, &height);
    }
}

// A lost texture (SDL_RENDER_TARGETS_RESET) is filled again by the next frame.
void RendererDrawing::Show(const std::uint32_t* argb) {
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    const PixelRect picture = FitPicture(width, height);
    const SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
    SDL_Texture* shown = texture_;
    if (picture.w > 0 && picture.w < kScreenWidth) {
        // Below scale 1 the renderer would drop lines: the core averages, the copy is 1:1.
        if (small_ == nullptr || smallWidth_ != picture.w || smallHeight_ != picture.h) {
            if (small_ != nullptr) SDL_DestroyTexture(small_);
            small_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, picture.w, picture.h);
            // Recorded even when creation failed: the null small_ alone makes the next frame try
            // again.
            smallWidth_ = picture.w;
            smallHeight_ = picture.h;
            if (small_ != nullptr) SDL_SetTextureBlendMode(small_, SDL_BLENDMODE_NONE);
        }
        if (small_ != nullptr) {
            // For a 320 x 240 picture this is 76800 pixels, in rows of 1280 bytes.
            smallPixels_.resize(static_cast<std::size_t>(picture.w) *
                                static_cast<std::size_t>(picture.h));
            DrawPicture(argb, smallPixels_.data(), picture.w, picture.h, picture.w * 4,
                        PixelRect{0, 0, picture.w, picture.h}, Bars::kKeep);
            SDL_UpdateTexture(small_, nullptr, smallPixels_.data(), picture.w * 4);
            shown = small_;
        }
    }
    // Also reached when the small texture could not be made: the renderer then shrinks the full
    // frame itself.
    if (shown == texture_) {
        SDL_UpdateTexture(texture_, nullptr, argb,
                          kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
    // Cleared for each frame, since a present may leave the back buffer undefined; this also
    // paints the bars.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace tvq
