// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/x11_icon.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "device/machine/window_icon.h"

namespace tvq {

// Puts the program's icon on a window in one of two ways. On X11 all sizes are packed into one
// array and written as a single property, which the window manager can pick from; elsewhere one
// picture is wrapped in an SDL surface and passed to SDL. A null window is left alone.
void SetWindowIcons(SDL_Window* window) {
    if (window == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        // Width, height, then the pixels, for each size; 32-bit items travel as longs.
        std::vector<unsigned long> items;
        // Two more items for each size hold its width and height: a 16 px icon would take 2 + 256
        // = 258.
        items.reserve(kWindowIconPixels + 2 * std::size(kWindowIconSizes));
        // Runs on through all sizes without a reset, so the pixels must lie back to back in the
        // order of kWindowIconSizes.
        const std::uint32_t* pixel = kWindowIconArgb;
        for (const int size : kWindowIconSizes) {
            items.push_back(static_cast<unsigned long>(size));
            items.push_back(static_cast<unsigned long>(size));
            for (int i = 0; i < size * size; ++i) items.push_back(*pixel++);
        }
        ::Display* display = info.info.x11.display;
        // With format 32 Xlib reads an array of longs, and the length counts items, not bytes.
        XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
        XFlush(display);
        return;
    }
    constexpr int kSize = 64;
    // The surface borrows the pixels rather than copying them; SDL's parameter is not const, hence
    // the cast. A row is 64 * 4 = 256 bytes.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(WindowIcon(kSize)), kSize,
                                           kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;  // the desktop's default icon then
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, and freeing this surface leaves the borrowed pixels
    // alone.
    SDL_FreeSurface(icon);
}

}  // namespace tvq
