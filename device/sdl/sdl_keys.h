#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "device/machine/pc_keyboard.h"
#include "device/machine/pc_keys.h"

namespace tvq {

// SDL's view of a key-down in the machine's terms: SDL scancodes are USB HID usages already;
// the keycode gives the layout's character.
PcKeyEvent ToPcKeyEvent(const SDL_Keysym& keysym);

// Maps a key-down to the PC BIOS key string (see MapPcKeyDown). Pure.
KeyMapping MapKeyDown(const SDL_Keysym& keysym);

// The code page 437 bytes of a text event; characters the code page lacks are dropped.
std::string MapTextInput(const SDL_TextInputEvent& text);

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

// The machine's keyboard fed straight from SDL events.
class SdlKeyboard {
public:
    // Handles SDL_KEYDOWN, SDL_KEYUP and SDL_TEXTINPUT; ignores the rest.
    void HandleEvent(const SDL_Event& event, std::uint64_t now_ms);
    void FocusLost() { keyboard_.FocusLost(); }
    void Tick(std::uint64_t now_ms) { keyboard_.Tick(now_ms); }
    std::string Pop() { return keyboard_.Pop(); }
    bool Empty() const { return keyboard_.Empty(); }

private:
    PcKeyboard keyboard_{};
};

}  // namespace tvq
