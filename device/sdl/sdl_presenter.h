// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "device/graphics_screen.h"
#include "device/machine/command_line.h"
#include "device/machine/program_name.h"
#include "device/machine/viewport.h"
#include "device/sdl/sdl_drawing.h"

namespace tvq {

// The window, its geometry, and the path from the machine's ARGB frame to it (SdlDrawing): by
// default straight into the window's surface, else (SDL_RENDER_DRIVER, or no such surface)
// through a renderer.
class SdlPresenter {
public:
    static constexpr const char* kTitle = kProgramName;

    explicit SdlPresenter(const StartOptions& options = {}) : options_(options) {}
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;
    ~SdlPresenter();

    // Opens the window at the largest whole scale at which it fits the desktop's usable area
    // with its title bar and frame (window_fit.h), or at the scale asked for when that fits;
    // full screen from the start when asked (never shown as a window first). SDL video must
    // be initialised. On failure returns false with what failed in `error`.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return drawing_ != nullptr; }

    // Keeps the geometry current and notes when the window needs painting again.
    void HandleWindowEvent(const SDL_WindowEvent& event);
    // The renderer lost its textures; they are filled again by the next frame.
    void TexturesLost() { needsRedraw_ = true; }
    bool NeedsRedraw() const { return needsRedraw_; }

    // The desktop's full screen (borderless over the window's display, the display's mode
    // unchanged) or the window as it was before.
    void SetFullScreen(bool on);
    bool FullScreen() const { return fullScreen_; }

    // Shows a 640 x 480 ARGB frame in the window, at FitPicture's place.
    void Present(const std::uint32_t* argb);

    // The screen pixel under a point in window coordinates (clamped to the screen).
    ScreenPoint MapWindowPoint(int x, int y) const;

    // Shortest time between two presents: one frame of the display.
    int FrameInterval_ms() const { return frameInterval_ms_; }

    SDL_Window* Window() const { return window_; }
    // Null when drawing straight into the window's surface.
    SDL_Renderer* Renderer() const { return drawing_ != nullptr ? drawing_->Renderer() : nullptr; }

    // Steps the scale down, once, if the window's real frame, once known, does not fit the
    // usable area; true when it did. The frame's size comes without an event of its own, so
    // the host asks at every pump; it costs nothing once the frame is known.
    bool CheckFrame();

private:
    bool OpenDrawing(std::string& error);
    void UpdateGeometry();
    void SetIcon();
    // Scale 1 at least, unless the display the window is on is smaller.
    void LimitSize();

    StartOptions options_{};
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlDrawing> drawing_{};
    int windowWidth_ = kScreenWidth;
    int windowHeight_ = kScreenHeight;
    int outputWidth_ = kScreenWidth;
    int outputHeight_ = kScreenHeight;
    int frameInterval_ms_ = 16;
    int usableWidth_ = kScreenWidth;  // the desktop's usable area, frame included
    int usableHeight_ = kScreenHeight;
    int scale_ = 1;                                         // the scale the window was given
    SDL_Rect windowed_{0, 0, kScreenWidth, kScreenHeight};  // to go back to from full screen
    bool fullScreen_ = false;
    bool unmanaged_ = false;     // an X11 window with no window manager running
    bool frameChecked_ = false;  // the real frame has been seen, or is never known
    bool needsRedraw_ = true;
};

}  // namespace tvq
