// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace tvq {

namespace {

std::atomic<X11Errors::ConnectionLost> g_onConnectionLost{nullptr};
std::atomic<unsigned long> g_watchedWindow{0};
std::atomic<bool> g_windowDestroyed{false};
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousIoErrorHandler = nullptr;

extern "C" int OnXError(Display* display, XErrorEvent* event) {
    if (g_windowDestroyed.load()) return 0;
    const unsigned long watched = g_watchedWindow.load();
    const bool aboutWatched = watched != 0 && event->resourceid == watched;
    if (aboutWatched && (event->error_code == BadWindow || event->error_code == BadDrawable)) {
        g_windowDestroyed.store(true);
        return 0;
    }
    return g_previousErrorHandler != nullptr ? g_previousErrorHandler(display, event) : 0;
}

extern "C" int OnXIoError(Display* display) {
    const X11Errors::ConnectionLost onLost = g_onConnectionLost.load();
    if (onLost != nullptr) onLost(DisplayString(display));
    // Without a callback, Xlib's own report and exit.
    return g_previousIoErrorHandler != nullptr ? g_previousIoErrorHandler(display) : 0;
}

}  // namespace

void X11Errors::Install(ConnectionLost onConnectionLost) {
    g_onConnectionLost.store(onConnectionLost);
    static const bool installed = [] {
        g_previousErrorHandler = XSetErrorHandler(&OnXError);
        g_previousIoErrorHandler = XSetIOErrorHandler(&OnXIoError);
        return true;
    }();
    (void)installed;
}

void X11Errors::Watch(SDL_Window* window) {
    g_windowDestroyed.store(false);
    g_watchedWindow.store(0);
    if (window == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    g_watchedWindow.store(static_cast<unsigned long>(info.info.x11.window));
}

bool X11Errors::WindowDestroyed() {
    return g_windowDestroyed.load();
}

}  // namespace tvq
