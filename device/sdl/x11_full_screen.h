// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

namespace tvq {

// On X11 a window goes full screen by asking the window manager (_NET_WM_STATE_FULLSCREEN).
// With no window manager nobody answers: this places the window over `rect` itself. True
// when it did (an X11 window with no window manager running); false, doing nothing, else.
bool PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& rect);

}  // namespace tvq
