#include "device/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "device/machine/window_fit.h"
#include "device/machine/window_icon.h"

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

    if (!OpenDrawing(error)) return false;
    SetIcon();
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
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(kWindowIconArgb), kWindowIconSize, kWindowIconSize, 32,
        kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;  // the desktop's default icon then
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// How frames reach the window. By default a plain software path: the frame is scaled
// straight into the window's own surface (with SDL_HINT_FRAMEBUFFER_ACCELERATION off, on X11
// a shared-memory image, not a GL texture). For a 640 x 480 picture scaled by whole numbers it
// is quicker from event to picture and costs less CPU than a renderer, and it starts no GL
// threads (docs/performance.md). SDL's own render-driver hint (SDL_RENDER_DRIVER=opengl,
// software, ...) picks a renderer instead; so does a window without a surface of 32-bit
// pixels (Wayland has none).
bool SdlPresenter::OpenDrawing(std::string& error) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverChosen = driver != nullptr && driver[0] != '\0';
    if (!driverChosen) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        surfacePath_ = surface != nullptr && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                                              surface->format->format == SDL_PIXELFORMAT_ARGB8888);
        if (surfacePath_) return true;
    }
    // No vsync: presents are paced by the caller, and a present must never block the
    // program's loop.
    renderer_ = SDL_CreateRenderer(window_, -1, driverChosen ? 0 : SDL_RENDERER_SOFTWARE);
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
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlPresenter::Close() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    surfacePath_ = false;
}

void SdlPresenter::UpdateGeometry() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    if (surfacePath_) {
        SDL_GetWindowSizeInPixels(window_, &outputWidth_, &outputHeight_);
    } else if (SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
        outputWidth_ = windowWidth_;
        outputHeight_ = windowHeight_;
    }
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
    const int framed = FramedFitScale(usableWidth_, usableHeight_, &f);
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
    if (surfacePath_) {
        DrawIntoSurface(argb);
        return;
    }
    if (texture_ != nullptr) {
        SDL_UpdateTexture(texture_, nullptr, argb,
                          kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
}

// The surface path: the frame scaled by whole numbers, nearest neighbour, into the window's
// surface, with black bars around it; a window too small for scale 1 gets SDL's shrunken copy.
void SdlPresenter::DrawIntoSurface(const std::uint32_t* argb) {
    // Read afresh at every present, so that the picture and the pointer mapping always work
    // from the same geometry; a resized window has a new surface.
    UpdateGeometry();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    const PixelRect picture = LetterboxRect(surface->w, surface->h);
    const int scale = picture.w / kScreenWidth;
    if (scale < 1 || picture.w != kScreenWidth * scale || picture.h != kScreenHeight * scale) {
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(argb), kScreenWidth, kScreenHeight, 32,
            kScreenWidth * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
        if (frame == nullptr) return;
        SDL_FillRect(surface, nullptr, 0);
        SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
        SDL_BlitScaled(frame, nullptr, surface, &target);
        SDL_FreeSurface(frame);
        return;
    }
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    const SDL_Rect bars[4] = {{0, 0, surface->w, picture.y},
                              {0, bottom, surface->w, surface->h - bottom},
                              {0, picture.y, picture.x, picture.h},
                              {right, picture.y, surface->w - right, picture.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, 0);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* const pixels = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.w) * sizeof(std::uint32_t);
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* const first =
            pixels + static_cast<std::ptrdiff_t>(picture.y + y * scale) * surface->pitch +
            static_cast<std::ptrdiff_t>(picture.x) * 4;
        const std::uint32_t* const in = argb + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        if (scale == 1) {
            std::memcpy(first, in, rowBytes);
            continue;
        }
        auto* out = reinterpret_cast<std::uint32_t*>(first);
        for (int x = 0; x < kScreenWidth; ++x) {
            for (int k = 0; k < scale; ++k) *out++ = in[x];
        }
        for (int k = 1; k < scale; ++k) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(k) * surface->pitch, first, rowBytes);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SdlPresenter::Present() {
    needsRedraw_ = false;
    if (surfacePath_) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    if (renderer_ == nullptr) return;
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
