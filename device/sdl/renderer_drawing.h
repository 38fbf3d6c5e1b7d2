// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/sdl/sdl_drawing.h"

namespace tvq {

// Frames through an SDL renderer: a streaming texture of the frame, copied letterboxed (below
// scale 1 a texture of the picture's own size, averaged by DrawPicture, copied 1:1). For
// SDL's own render-driver hint (SDL_RENDER_DRIVER=opengl, software, ...) and for windows
// without a surface of their own (Wayland).
class RendererDrawing final : public SdlDrawing {
public:
    // `driverChosen`: SDL_RENDER_DRIVER names the renderer. On failure returns null with what
    // failed in `error`.
    static std::unique_ptr<RendererDrawing> Open(SDL_Window* window, bool driverChosen,
                                                 std::string& error);

    RendererDrawing(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
        : window_(window), renderer_(renderer), texture_(texture) {}
    RendererDrawing(const RendererDrawing&) = delete;
    RendererDrawing& operator=(const RendererDrawing&) = delete;
    ~RendererDrawing() override;

    void OutputSize(int& width, int& height) const override;
    void Show(const std::uint32_t* argb) override;
    SDL_Renderer* Renderer() const override { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* small_ = nullptr;  // below scale 1, the picture at its size
    int smallWidth_ = 0;
    int smallHeight_ = 0;
    std::vector<std::uint32_t> smallPixels_;
};

}  // namespace tvq
