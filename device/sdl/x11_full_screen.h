// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

namespace tvq {

// On X11 a window goes full screen by asking the window manager (_NET_WM_STATE_FULLSCREEN).
// With no window manager nobody answers, and the program places the window itself.

// True for an X11 window while no window manager runs (EWMH's check window is absent).
bool X11WithoutWindowManager(SDL_Window* window);
// Moves and sizes the X11 window to `rect` and raises it; nothing for other windows.
void PlaceX11Window(SDL_Window* window, const SDL_Rect& rect);

}  // namespace tvq
