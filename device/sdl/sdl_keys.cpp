// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/sdl_keys.h"

namespace tvq {

PcKeyEvent ToPcKeyEvent(const SDL_Keysym& keysym) {
    PcKeyEvent key;
    key.usage = static_cast<int>(keysym.scancode);
    // Keycodes below the scancode mask are the layout's characters.
    if (keysym.sym >= 0x20 && keysym.sym < SDLK_SCANCODE_MASK) {
        // Return (13) is below 0x20, so it leaves the symbol unset.
        key.symbol = static_cast<char32_t>(keysym.sym);
    }
    key.breakKey = keysym.sym == SDLK_PAUSE || keysym.sym == SDLK_CANCEL;
    const Uint16 mod = keysym.mod;
    // Either Shift sets the same bit, as does either Ctrl; the two Alts stay apart.
    key.modifiers = ((mod & KMOD_SHIFT) != 0 ? keymod::kShift : 0u) |
                    ((mod & KMOD_CTRL) != 0 ? keymod::kCtrl : 0u) |
                    ((mod & KMOD_LALT) != 0 ? keymod::kLeftAlt : 0u) |
                    ((mod & KMOD_RALT) != 0 ? keymod::kRightAlt : 0u) |
                    ((mod & KMOD_NUM) != 0 ? keymod::kNumLock : 0u);
    return key;
}

}  // namespace tvq
