// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

namespace tvq {

// The ends that Xlib would otherwise take on its own (two lines of its own and exit()), made
// the program's: a broken connection to the X server, and a window that another client
// destroyed. Only the desktop host uses these; they do nothing on other video drivers.
class X11Errors {
public:
    // Called from inside Xlib when the connection is gone, with the display's name. It must
    // not return and must not touch the display again.
    using ConnectionLost = void (*)(const char* displayName);

    // Installs the handlers before SDL opens its display, so that SDL's own error handler
    // (installed when video starts, and the temporary ones of some of its calls) hand on to
    // ours. Once is enough; a second call changes only the callback.
    static void Install(ConnectionLost onConnectionLost);
    // Watches the X window behind `window` (nothing when it is not an X11 window): a
    // protocol error about it means that it is gone.
    static void Watch(SDL_Window* window);
    // True once the watched window was found destroyed. From then on every X error is
    // ignored: the program is on its way out, and SDL still names the dead window while it
    // shuts down.
    static bool WindowDestroyed();
};

}  // namespace tvq
