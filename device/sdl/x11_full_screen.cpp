// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/x11_full_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tvq {

namespace {

// A running window manager names its check window on the root (EWMH).
bool WindowManagerRuns(::Display* display) {
    // With True the atom is only looked up, not created: None means that no client has ever named
    // it on this server, so no property can exist.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Success alone proves nothing: for an absent property, or one of another type, the call also
    // succeeds but with a count of 0. One 32-bit item is asked for, so a window id gives a count
    // of 1.
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1;
    // Xlib may allocate a buffer even for zero items, so it is freed whatever `found` says.
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace

namespace {

// Fills `info` for an X11 window; on false its X11 fields must not be read. SDL checks the version
// to know the caller's struct layout, so it is set first.
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
           info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool X11WithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    // The order matters: the display is valid only once X11Info has returned true.
    return X11Info(window, info) && !WindowManagerRuns(info.info.x11.display);
}

void PlaceX11Window(SDL_Window* window, const SDL_Rect& rect) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return;
    ::Display* display = info.info.x11.display;
    // The size must be positive, as X rejects a width or height of 0 and the cast would make a
    // negative one huge.
    XMoveResizeWindow(display, info.info.x11.window, rect.x, rect.y, static_cast<unsigned>(rect.w),
                      static_cast<unsigned>(rect.h));
    XRaiseWindow(display, info.info.x11.window);
    // Xlib buffers requests; this sends them now, without waiting for the server to carry them
    // out.
    XFlush(display);
}

}  // namespace tvq
