#include "device/sdl/sdl_presenter.h"

#include <algorithm>

#include "device/sdl/window_fit.h"
#include "device/sdl/window_icon.h"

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
    scale_ = FramedFitScale(usable.w, usable.h, nullptr);

    // Created hidden and shown only once the renderer exists: a GL renderer may replace the
    // window with one of a GL visual, and a desktop (or a test) must never see the first one.
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale_, kScreenHeight * scale_,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error = Failed("cannot create the window");
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);

    // No vsync: presents are paced by the caller, and a present must never block the
    // program's loop.
    // By default a plain software path: SDL's software renderer straight into the window's
    // surface (not into a GL texture, which SDL would otherwise put behind the surface). For
    // a 640 x 480 picture scaled by whole numbers it is quicker from event to picture and
    // costs less CPU than a GL renderer, and it starts no GL threads (docs/performance.md).
    // SDL's own render-driver hint (SDL_RENDER_DRIVER=opengl, ...) picks another.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver == nullptr || driver[0] == '\0') {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // Wayland gives a window no surface of its own to draw into: take what it has.
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        error = Failed("cannot create a renderer for the window");
        Close();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (texture_ == nullptr) {
        error = Failed("cannot create the screen texture");
        Close();
        return false;
    }
    SetIcon();
    SDL_ShowWindow(window_);

    CheckFrame();
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);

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
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(kWindowIconArgb), kWindowIconSize, kWindowIconSize, 32,
        kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;  // the desktop's default icon then
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlPresenter::Close() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void SdlPresenter::UpdateGeometry() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
        outputWidth_ = windowWidth_;
        outputHeight_ = windowHeight_;
    }
}

// The usable area still contains the title bar and frame. Their real size arrives some time
// after the window is shown (on X11 with the window manager's frame extents); if the framed
// window then does not fit, the scale steps down, once.
void SdlPresenter::CheckFrame() {
    if (frameChecked_ || window_ == nullptr) return;
    FrameExtents f;
    if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) {
        frameChecked_ = true;  // never known (Wayland): the allowance stays
        return;
    }
    if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0) return;
    frameChecked_ = true;
    const int framed = FramedFitScale(usableWidth_, usableHeight_, &f);
    if (framed >= scale_) return;
    // Only a window still at the size it was given: one the user has resized stays.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != kScreenWidth * scale_ || h != kScreenHeight * scale_) return;
    scale_ = framed;
    SDL_SetWindowSize(window_, kScreenWidth * scale_, kScreenHeight * scale_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    needsRedraw_ = true;
}

void SdlPresenter::HandleWindowEvent(const SDL_WindowEvent& event) {
    if (window_ == nullptr || event.windowID != SDL_GetWindowID(window_)) return;
    CheckFrame();
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateGeometry();
            needsRedraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            needsRedraw_ = true;
            break;
        default:
            break;
    }
}

void SdlPresenter::Upload(const std::uint32_t* argb) {
    if (texture_ != nullptr) {
        SDL_UpdateTexture(texture_, nullptr, argb,
                          kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
}

void SdlPresenter::Present() {
    needsRedraw_ = false;
    if (renderer_ == nullptr) return;
    CheckFrame();
    // Read afresh at every present, so that the picture and the pointer mapping always work
    // from the same geometry.
    UpdateGeometry();
    const PixelRect picture = LetterboxRect(outputWidth_, outputHeight_);
    const SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

ScreenPoint SdlPresenter::MapWindowPoint(int x, int y) const {
    return WindowToScreen(x, y, windowWidth_, windowHeight_, outputWidth_, outputHeight_);
}

}  // namespace tvq
