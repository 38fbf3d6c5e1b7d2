// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

namespace tvq {

// Gives the window its icon at every size of window_icon.h. On X11 they all go into
// _NET_WM_ICON (SDL's own setter writes one); elsewhere SDL's setter takes the 64 px one.
void SetWindowIcons(SDL_Window* window);

}  // namespace tvq
