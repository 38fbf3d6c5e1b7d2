// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/window_title.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>

#include "device/machine/cp437_text.h"

namespace tvq {

void NameWindowClass(const char* name) {
    // SDL 2 takes these from the environment alone; the launcher's own value, if any, is
    // replaced: the class names this program, not the one that started it.
    setenv("SDL_VIDEO_X11_WMCLASS", name, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name, 1);
}

std::string TitleLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c <= 0xFF) {
            latin1 += static_cast<char>(c);
        } else if (c == U'\u2010' || c == U'\u2011' || c == U'\u2012' || c == U'\u2013' ||
                   c == U'\u2014' || c == U'\u2015' || c == U'\u2212') {
            latin1 += '-';
        } else {
            latin1 += '?';
        }
    }
    return latin1;
}

void SetWindowTitleUtf8(SDL_Window* window, std::string_view title) {
    if (window == nullptr) return;
    const std::string text(title);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        SDL_SetWindowTitle(window, text.c_str());
        return;
    }
    // On X11 the title goes straight into the window's properties: SDL's own setter garbles
    // it outside a UTF-8 locale, and leaks a little on every call, which a title that follows
    // the mix makes many.
    ::Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(text.size());
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        XChangeProperty(display, xwindow, XInternAtom(display, name, False), utf8, 8,
                        PropModeReplace, bytes, length);
    }
    const std::string latin1 = TitleLatin1(title);
    const auto* latin1Bytes = reinterpret_cast<const unsigned char*>(latin1.data());
    const int latin1Length = static_cast<int>(latin1.size());
    for (const Atom name : {XA_WM_NAME, XA_WM_ICON_NAME}) {
        XChangeProperty(display, xwindow, name, XA_STRING, 8, PropModeReplace, latin1Bytes,
                        latin1Length);
    }
    XFlush(display);
}

}  // namespace tvq
