// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/sdl_presenter.h"

#include <algorithm>
#include <vector>

#include "device/machine/viewport.h"
#include "device/machine/window_fit.h"
#include "device/sdl/renderer_drawing.h"
#include "device/sdl/surface_drawing.h"
#include "device/sdl/x11_full_screen.h"
#include "device/sdl/x11_icon.h"

namespace tvq {

namespace {

std::string Failed(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

SdlPresenter::~SdlPresenter() {
    Close();
}

bool SdlPresenter::Open(std::string& error) {
    if (IsOpen()) return true;
    SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kScreenWidth, kScreenHeight};
    usableWidth_ = usable.w;
    usableHeight_ = usable.h;
    // The frame is not known before the window is framed: room for it is kept.
    scale_ = StartScale(usable.w, usable.h, nullptr, options_.scale);
    const bool full = options_.mode == WindowMode::kFullScreen;

    // Created hidden and shown only once the renderer exists: a GL renderer may replace the
    // window with one of a GL visual, and a desktop (or a test) must never see the first one.
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale_, kScreenHeight * scale_,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error = Failed("cannot create the window");
        return false;
    }
    LimitSize();

    if (!OpenDrawing(error)) return false;
    SetIcon();
    // Leaving a full screen started so gives the window a plain start would have.
    windowed_ = {usable.x + (usable.w - kScreenWidth * scale_) / 2,
                 usable.y + (usable.h - kScreenHeight * scale_) / 2, kScreenWidth * scale_,
                 kScreenHeight * scale_};
    unmanaged_ = X11WithoutWindowManager(window_);
    // Full screen before it is shown, so that it never shows as a window first.
    if (full) SetFullScreen(true);
    SDL_ShowWindow(window_);

    CheckFrame();

    SDL_DisplayMode mode{};
    int refresh_hz = 60;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        refresh_hz = mode.refresh_rate;
    }
    frameInterval_ms_ = std::max(1, 1000 / refresh_hz);
    UpdateGeometry();
    needsRedraw_ = true;
    return true;
}

// The program's own icon (window_icon.h); set on the window that will be shown, before it is.
void SdlPresenter::SetIcon() {
    SetWindowIcons(window_);
}

// How frames reach the window: by default the plain software path (SurfaceDrawing). SDL's own
// render-driver hint (SDL_RENDER_DRIVER=opengl, software, ...) picks a renderer instead; so
// does a window without a surface of 32-bit pixels (Wayland has none).
bool SdlPresenter::OpenDrawing(std::string& error) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverChosen = driver != nullptr && driver[0] != '\0';
    if (!driverChosen) drawing_ = SurfaceDrawing::Open(window_);
    if (drawing_ == nullptr) drawing_ = RendererDrawing::Open(window_, driverChosen, error);
    if (drawing_ == nullptr) {
        Close();
        return false;
    }
    return true;
}

void SdlPresenter::Close() {
    drawing_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

// Text and meters break up below scale 1; a display smaller than that still gets a window.
void SdlPresenter::LimitSize() {
    const int count = SDL_GetNumVideoDisplays();
    std::vector<PixelRect> displays;
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0) r = {0, 0, kScreenWidth, kScreenHeight};
        displays.push_back({r.x, r.y, r.w, r.h});
    }
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    PixelRect room{0, 0, kScreenWidth, kScreenHeight};
    if (!displays.empty()) {
        room = displays[static_cast<std::size_t>(
            DisplayOfWindow({x, y, w, h}, displays.data(), static_cast<int>(displays.size())))];
    }
    SDL_SetWindowMinimumSize(window_, std::max(1, std::min(kScreenWidth, room.w)),
                             std::max(1, std::min(kScreenHeight, room.h)));
}

void SdlPresenter::SetFullScreen(bool on) {
    if (window_ == nullptr || on == fullScreen_) return;
    if (on && (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) == 0) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    fullScreen_ = on;
    if (unmanaged_) {
        // Nobody would act on SDL's request (and SDL would wait for an answer): the window
        // goes over its display, and back, by the program's own hand.
        SDL_Rect rect = windowed_;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (on && SDL_GetDisplayBounds(display < 0 ? 0 : display, &rect) != 0) return;
        PlaceX11Window(window_, rect);
    } else {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    UpdateGeometry();
    needsRedraw_ = true;
}

void SdlPresenter::UpdateGeometry() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    if (drawing_ != nullptr) drawing_->OutputSize(outputWidth_, outputHeight_);
}

// The usable area still contains the title bar and frame. Their real size arrives some time
// after the window is shown (on X11 with the window manager's frame extents); if the framed
// window then does not fit, the scale steps down, once.
bool SdlPresenter::CheckFrame() {
    if (frameChecked_ || window_ == nullptr) return false;
    FrameExtents f;
    if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) {
        frameChecked_ = true;  // never known (Wayland): the allowance stays
        return false;
    }
    if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0) return false;
    frameChecked_ = true;
    const int framed = StartScale(usableWidth_, usableHeight_, &f, options_.scale);
    if (framed >= scale_) return false;
    // Only a window still at the size it was given: one the user has resized stays.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != kScreenWidth * scale_ || h != kScreenHeight * scale_) return false;
    scale_ = framed;
    SDL_SetWindowSize(window_, kScreenWidth * scale_, kScreenHeight * scale_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    needsRedraw_ = true;
    return true;
}

void SdlPresenter::HandleWindowEvent(const SDL_WindowEvent& event) {
    if (window_ == nullptr || event.windowID != SDL_GetWindowID(window_)) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateGeometry();
            needsRedraw_ = true;
            if (drawing_ != nullptr) drawing_->Invalidate();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            LimitSize();
            needsRedraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            needsRedraw_ = true;
            if (drawing_ != nullptr) drawing_->Invalidate();
            break;
        default:
            break;
    }
}

void SdlPresenter::Present(const std::uint32_t* argb) {
    needsRedraw_ = false;
    if (drawing_ == nullptr) return;
    // Read afresh at every frame, so that the picture and the pointer mapping always work
    // from the same geometry.
    UpdateGeometry();
    drawing_->Show(argb);
}

ScreenPoint SdlPresenter::MapWindowPoint(int x, int y) const {
    return PictureToScreen(x, y, windowWidth_, windowHeight_, outputWidth_, outputHeight_,
                           FitPicture(outputWidth_, outputHeight_));
}

}  // namespace tvq
