// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include "device/machine/pc_keys.h"

namespace tvq {

// SDL's view of a key-down in the machine's terms: SDL scancodes are USB HID usages already;
// the keycode gives the layout's character.
PcKeyEvent ToPcKeyEvent(const SDL_Keysym& keysym);

// Hands SDL's key and text events to anything with the keyboard calls of HostInput.
template <typename Sink>
void ForwardKeyEvent(const SDL_Event& event, Sink& sink) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // The host's repeats are ignored (the machine repeats on its own schedule), and so
            // is the text they produce.
            if (event.key.repeat != 0) {
                sink.HostRepeat();
            } else {
                sink.KeyDown(ToPcKeyEvent(event.key.keysym));
            }
            return;
        case SDL_KEYUP:
            sink.KeyUp(static_cast<int>(event.key.keysym.scancode));
            return;
        case SDL_TEXTINPUT:
            sink.TextInput(event.text.text);
            return;
        default:
            return;
    }
}

}  // namespace tvq
