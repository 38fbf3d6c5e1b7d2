// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// SDL's key events in the machine's terms, with synthetic SDL events (no SDL initialisation
// needed): the scancode as the usage, the keycode as the layout's character, SDL's
// modifiers, and host repeats. What the machine makes of a key is tests/machine/'s.
#include "device/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tvq {
namespace {

SDL_Keysym Keysym(SDL_Scancode usage, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.scancode = usage;
    k.sym = sym;
    k.mod = mod;
    return k;
}

TEST(SdlKeysTest, ScancodesAreTheUsagesAndKeycodesTheLayoutsCharacters) {
    const struct {
        const char* what;
        SDL_Keysym keysym;
        int usage;
        char32_t symbol;
        bool breakKey;
    } cases[] = {
        {"a on US", Keysym(SDL_SCANCODE_A, SDLK_a), usage::kA, U'a', false},
        {"z on US", Keysym(SDL_SCANCODE_Z, SDLK_z), usage::kZ, U'z', false},
        {"2 on US", Keysym(SDL_SCANCODE_2, SDLK_2), usage::k1 + 1, U'2', false},
        {"space", Keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), usage::kSpace, U' ', false},
        {"[", Keysym(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET), usage::kLeftBracket, U'[', false},
        {"ISO extra key", Keysym(SDL_SCANCODE_NONUSBACKSLASH, SDLK_BACKSLASH),
         usage::kNonUsBackslash, U'\\', false},
        {"Delete", Keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), usage::kDelete, U'\x7F', false},
        // AZERTY: the key at Q types 'a', the 2 key types é.
        {"a on AZERTY", Keysym(SDL_SCANCODE_Q, SDLK_a), usage::kA + ('q' - 'a'), U'a', false},
        {"e acute on AZERTY", Keysym(SDL_SCANCODE_2, 0xE9), usage::k1 + 1, U'\u00E9', false},
        // Cyrillic: the keycode is the layout's letter, not a Latin one.
        {"Cyrillic at S", Keysym(SDL_SCANCODE_S, 0x044B), usage::kA + ('s' - 'a'), U'\u044B',
         false},
        // Keycodes that are no character: control codes and the scancode-masked ones.
        {"Enter", Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), usage::kReturn, 0, false},
        {"Escape", Keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), usage::kEscape, 0, false},
        {"Tab", Keysym(SDL_SCANCODE_TAB, SDLK_TAB), usage::kTab, 0, false},
        {"Up", Keysym(SDL_SCANCODE_UP, SDLK_UP), usage::kUp, 0, false},
        {"F1", Keysym(SDL_SCANCODE_F1, SDLK_F1), usage::kF1, 0, false},
        {"KP8", Keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), usage::kKeypad8, 0, false},
        {"F13", Keysym(SDL_SCANCODE_F13, SDLK_F13), 104, 0, false},
        // Break by the layout's name for the key, wherever it sits.
        {"Pause", Keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE), usage::kPause, 0, true},
        {"Cancel", Keysym(SDL_SCANCODE_CANCEL, SDLK_CANCEL), 155, 0, true},
        {"Pause keycode elsewhere", Keysym(SDL_SCANCODE_SCROLLLOCK, SDLK_PAUSE), usage::kScrollLock,
         0, true},
    };
    for (const auto& c : cases) {
        const PcKeyEvent key = ToPcKeyEvent(c.keysym);
        EXPECT_EQ(key.usage, c.usage) << c.what;
        EXPECT_EQ(key.symbol, c.symbol) << c.what;
        EXPECT_EQ(key.breakKey, c.breakKey) << c.what;
        EXPECT_EQ(key.modifiers, 0u) << c.what;
        EXPECT_EQ(key.text, "") << c.what;  // SDL sends the text in an event of its own
    }
}

TEST(SdlKeysTest, ModifiersEitherSideCountAndAltSidesStayApart) {
    const struct {
        Uint16 mod;
        unsigned modifiers;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, keymod::kShift},
        {KMOD_RSHIFT, keymod::kShift},
        {KMOD_LCTRL, keymod::kCtrl},
        {KMOD_RCTRL, keymod::kCtrl},
        {KMOD_LALT, keymod::kLeftAlt},
        {KMOD_RALT, keymod::kRightAlt},
        {KMOD_NUM, keymod::kNumLock},
        {KMOD_CAPS, 0},
        {KMOD_LGUI, 0},
        {KMOD_LSHIFT | KMOD_CAPS, keymod::kShift},
        {KMOD_NUM | KMOD_LSHIFT, keymod::kNumLock | keymod::kShift},
        {KMOD_RCTRL | KMOD_LSHIFT, keymod::kCtrl | keymod::kShift},
        {KMOD_LALT | KMOD_LCTRL, keymod::kLeftAlt | keymod::kCtrl},
        {KMOD_LALT | KMOD_RALT, keymod::kLeftAlt | keymod::kRightAlt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToPcKeyEvent(Keysym(SDL_SCANCODE_F1, SDLK_F1, c.mod)).modifiers, c.modifiers)
            << "SDL modifiers 0x" << std::hex << c.mod;
    }
}

// The keyboard calls SDL's events turn into, one line each.
struct RecordingSink {
    void KeyDown(const PcKeyEvent& key) { calls.push_back("down " + std::to_string(key.usage)); }
    void HostRepeat() { calls.push_back("repeat"); }
    void KeyUp(int usage) { calls.push_back("up " + std::to_string(usage)); }
    void TextInput(std::string_view utf8) { calls.push_back("text " + std::string(utf8)); }
    std::vector<std::string> calls;
};

SDL_Event Key(Uint32 type, SDL_Scancode usage, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym = Keysym(usage, sym);
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

TEST(SdlKeysTest, HostRepeatsAreReportedAsSuchAndNeverAsPresses) {
    const SDL_Event events[] = {
        Key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b),       Text("b"),
        Key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b, true), Text("b"),
        Key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b, true), Text("b"),
        Key(SDL_KEYUP, SDL_SCANCODE_B, SDLK_b),         Text("\xC3\xB6k"),
    };
    RecordingSink sink;
    for (const SDL_Event& e : events) ForwardKeyEvent(e, sink);
    SDL_Event other{};
    other.type = SDL_MOUSEMOTION;
    ForwardKeyEvent(other, sink);  // not a key event: nothing
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"down 5", "text b", "repeat", "text b",
                                                    "repeat", "text b", "up 5", "text \xC3\xB6k"}));
}

}  // namespace
}  // namespace tvq
