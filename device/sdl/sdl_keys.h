#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "device/machine/keyboard_buffer.h"

namespace tvq {

// What one key-down means to the program.
struct KeyMapping {
    enum class Kind {
        kNone,  // no key (modifiers, locks, Pause/Break, keys a PC keyboard lacks)
        kKey,   // `key` is the key string
        kText,  // an ordinary key: the layout's text event that follows says which character
    };
    Kind kind = Kind::kNone;
    std::string key{};
};

// Maps a key-down to the PC BIOS key string: one byte for an ordinary key, a zero byte and
// the scan code for an extended key. Pure: looks only at the event's keysym.
//  - Letters with Ctrl give 1..26 and with the left Alt the letter key's scan code; letters
//    are taken from the layout (the keycode), falling back to the key's position.
//  - Digits and punctuation with the left Alt go by the key's position (Alt+1 = 120 ...).
//  - The right Alt alone is left to the layout for ordinary keys (it is AltGr on many), but
//    counts as Alt for function, cursor and editing keys.
//  - Keypad keys follow Num Lock, inverted by Shift, as on a PC.
KeyMapping MapKeyDown(const SDL_Keysym& keysym);

// The code page 437 bytes of a text event; characters the code page lacks are dropped.
std::string MapTextInput(const SDL_TextInputEvent& text);

// The keyboard back-end: turns the host's key events into the PC's type-ahead buffer and
// typematic repeat. The host's own repeats and the text they cause are ignored; an ordinary
// key's character comes from the text event that directly follows its key-down. Text that no
// key-down precedes (an input method's commit, a synthetic typist) is typed without repeat.
class SdlKeyboard {
public:
    // Handles SDL_KEYDOWN, SDL_KEYUP and SDL_TEXTINPUT; ignores the rest.
    void HandleEvent(const SDL_Event& event, std::uint64_t now_ms);
    void FocusLost() { buffer_.ReleaseAll(); }
    void Tick(std::uint64_t now_ms) { buffer_.Tick(now_ms); }
    std::string Pop() { return buffer_.Pop(); }
    bool Empty() const { return buffer_.Empty(); }

private:
    // What to do with a text event, decided by the keyboard event just before it.
    enum class NextText {
        kStandalone,  // no key-down just before: type it
        kBind,        // an ordinary key's character: queue it and let the key repeat it
        kDrop,        // caused by a host repeat or by a key that gave its key string itself
    };
    KeyboardBuffer buffer_{};
    NextText nextText_ = NextText::kStandalone;
    int lastScancode_ = 0;
};

}  // namespace tvq
