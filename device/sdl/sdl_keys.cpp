#include "device/sdl/sdl_keys.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "device/machine/cp437_text.h"

namespace tvq {

PcKeyEvent ToPcKeyEvent(const SDL_Keysym& keysym) {
    PcKeyEvent key;
    key.usage = static_cast<int>(keysym.scancode);
    // Keycodes below the scancode mask are the layout's characters.
    if (keysym.sym >= 0x20 && keysym.sym < SDLK_SCANCODE_MASK) {
        key.symbol = static_cast<char32_t>(keysym.sym);
    }
    key.breakKey = keysym.sym == SDLK_PAUSE || keysym.sym == SDLK_CANCEL;
    const Uint16 mod = keysym.mod;
    key.modifiers = ((mod & KMOD_SHIFT) != 0 ? keymod::kShift : 0u) |
                    ((mod & KMOD_CTRL) != 0 ? keymod::kCtrl : 0u) |
                    ((mod & KMOD_LALT) != 0 ? keymod::kLeftAlt : 0u) |
                    ((mod & KMOD_RALT) != 0 ? keymod::kRightAlt : 0u) |
                    ((mod & KMOD_NUM) != 0 ? keymod::kNumLock : 0u);
    return key;
}

KeyMapping MapKeyDown(const SDL_Keysym& keysym) {
    return MapPcKeyDown(ToPcKeyEvent(keysym));
}

std::string MapTextInput(const SDL_TextInputEvent& text) {
    const std::size_t length = static_cast<std::size_t>(
        std::find(std::begin(text.text), std::end(text.text), '\0') - std::begin(text.text));
    return Utf8ToCp437(std::string_view(text.text, length));
}

namespace {

// Gives SdlKeyboard's events the time they happened at.
struct TimedKeyboard {
    PcKeyboard& keyboard;
    std::uint64_t now_ms;
    void KeyDown(const PcKeyEvent& key) { keyboard.KeyDown(key, now_ms); }
    void HostRepeat() { keyboard.HostRepeat(); }
    void KeyUp(int usage) { keyboard.KeyUp(usage); }
    void TextInput(std::string_view utf8) { keyboard.TextInput(utf8); }
};

}  // namespace

void SdlKeyboard::HandleEvent(const SDL_Event& event, std::uint64_t now_ms) {
    TimedKeyboard sink{keyboard_, now_ms};
    ForwardKeyEvent(event, sink);
}

}  // namespace tvq
