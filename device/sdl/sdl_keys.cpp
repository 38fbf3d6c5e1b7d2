#include "device/sdl/sdl_keys.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "device/machine/cp437_text.h"

namespace tvq {

namespace {

std::string Extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}
std::string Byte(int value) {
    return std::string(1, static_cast<char>(value));
}
KeyMapping Key(std::string key) {
    return {KeyMapping::Kind::kKey, std::move(key)};
}
KeyMapping None() {
    return {};
}
KeyMapping Text() {
    return {KeyMapping::Kind::kText, {}};
}

// BIOS scan codes of the letter keys, a..z.
constexpr std::array<int, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                  36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                  31, 20, 22, 47, 17, 45, 21, 44};

struct ExtendedCodes {
    int plain = 0;
    int shift = 0;
    int ctrl = 0;
    int alt = 0;
};

// The function keys F1..F12.
constexpr std::array<ExtendedCodes, 12> kFunctionKeys = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// The cursor and editing keys; Shift does not change them.
struct CursorKey {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    ExtendedCodes codes{};
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {SDL_SCANCODE_HOME, {71, 71, 119, 151}},
    {SDL_SCANCODE_UP, {72, 72, 141, 152}},
    {SDL_SCANCODE_PAGEUP, {73, 73, 132, 153}},
    {SDL_SCANCODE_LEFT, {75, 75, 115, 155}},
    {SDL_SCANCODE_RIGHT, {77, 77, 116, 157}},
    {SDL_SCANCODE_END, {79, 79, 117, 159}},
    {SDL_SCANCODE_DOWN, {80, 80, 145, 160}},
    {SDL_SCANCODE_PAGEDOWN, {81, 81, 118, 161}},
    {SDL_SCANCODE_INSERT, {82, 82, 146, 162}},
    {SDL_SCANCODE_DELETE, {83, 83, 147, 163}},
}};

// A keypad key that doubles as a cursor key: its digit and its codes with Num Lock off.
struct KeypadKey {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    char digit = 0;
    int plain = 0;
    int ctrl = 0;
};
constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    {SDL_SCANCODE_KP_7, '7', 71, 119},
    {SDL_SCANCODE_KP_8, '8', 72, 141},
    {SDL_SCANCODE_KP_9, '9', 73, 132},
    {SDL_SCANCODE_KP_4, '4', 75, 115},
    {SDL_SCANCODE_KP_5, '5', 76, 143},
    {SDL_SCANCODE_KP_6, '6', 77, 116},
    {SDL_SCANCODE_KP_1, '1', 79, 117},
    {SDL_SCANCODE_KP_2, '2', 80, 145},
    {SDL_SCANCODE_KP_3, '3', 81, 118},
    {SDL_SCANCODE_KP_0, '0', 82, 146},
    {SDL_SCANCODE_KP_PERIOD, '.', 83, 147},
}};

template <typename Entry, std::size_t N>
const Entry* Find(const std::array<Entry, N>& table, SDL_Scancode scancode) {
    for (const Entry& entry : table) {
        if (entry.scancode == scancode) return &entry;
    }
    return nullptr;
}

// Alt with a digit or punctuation key, by the key's position.
int AltPositionCode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return 120 + (scancode - SDL_SCANCODE_1);
    }
    switch (scancode) {
        case SDL_SCANCODE_0:
            return 129;
        case SDL_SCANCODE_MINUS:
            return 130;
        case SDL_SCANCODE_EQUALS:
            return 131;
        case SDL_SCANCODE_LEFTBRACKET:
            return 26;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 27;
        case SDL_SCANCODE_SEMICOLON:
            return 39;
        case SDL_SCANCODE_APOSTROPHE:
            return 40;
        case SDL_SCANCODE_GRAVE:
            return 41;
        case SDL_SCANCODE_BACKSLASH:
            return 43;
        case SDL_SCANCODE_COMMA:
            return 51;
        case SDL_SCANCODE_PERIOD:
            return 52;
        case SDL_SCANCODE_SLASH:
            return 53;
        default:
            return 0;
    }
}

// The letter a..z of the key: the layout's, else the one at that position; 0 for none.
char LetterOf(const SDL_Keysym& keysym) {
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return static_cast<char>(keysym.sym);
    if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
        return static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A));
    }
    return 0;
}

}  // namespace

KeyMapping MapKeyDown(const SDL_Keysym& keysym) {
    const SDL_Scancode scancode = keysym.scancode;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
    const bool anyAlt = (keysym.mod & KMOD_ALT) != 0;
    const bool leftAlt = (keysym.mod & KMOD_LALT) != 0;
    const bool numLock = (keysym.mod & KMOD_NUM) != 0;

    // Pause/Break, with or without Ctrl, is no key, and so is Ctrl+Scroll Lock (the Break of
    // keyboards without a Pause key).
    if (scancode == SDL_SCANCODE_PAUSE || keysym.sym == SDLK_PAUSE || keysym.sym == SDLK_CANCEL) {
        return None();
    }

    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        const ExtendedCodes& codes =
            kFunctionKeys[scancode <= SDL_SCANCODE_F10 ? scancode - SDL_SCANCODE_F1
                                                       : 10 + (scancode - SDL_SCANCODE_F11)];
        if (anyAlt) return Key(Extended(codes.alt));
        if (ctrl) return Key(Extended(codes.ctrl));
        if (shift) return Key(Extended(codes.shift));
        return Key(Extended(codes.plain));
    }

    if (const CursorKey* cursor = Find(kCursorKeys, scancode); cursor != nullptr) {
        if (anyAlt) return Key(Extended(cursor->codes.alt));
        if (ctrl) return Key(Extended(cursor->codes.ctrl));
        return Key(Extended(cursor->codes.plain));
    }

    if (const KeypadKey* keypad = Find(kKeypadKeys, scancode); keypad != nullptr) {
        // With Alt the PC composes a character code from keypad digits; not supported, so no
        // key.
        if (anyAlt) return None();
        if (numLock != shift && !ctrl) return Key(Byte(keypad->digit));
        return Key(Extended(ctrl ? keypad->ctrl : keypad->plain));
    }

    switch (scancode) {
        case SDL_SCANCODE_KP_DIVIDE:
            return anyAlt ? Key(Extended(164)) : ctrl ? Key(Extended(149)) : Key("/");
        case SDL_SCANCODE_KP_MULTIPLY:
            return anyAlt ? Key(Extended(55)) : ctrl ? Key(Extended(150)) : Key("*");
        case SDL_SCANCODE_KP_MINUS:
            return anyAlt ? Key(Extended(74)) : ctrl ? Key(Extended(142)) : Key("-");
        case SDL_SCANCODE_KP_PLUS:
            return anyAlt ? Key(Extended(78)) : ctrl ? Key(Extended(144)) : Key("+");
        case SDL_SCANCODE_KP_ENTER:
            return anyAlt ? Key(Extended(166)) : ctrl ? Key(Byte(10)) : Key(Byte(13));
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
            return anyAlt ? Key(Extended(28)) : ctrl ? Key(Byte(10)) : Key(Byte(13));
        case SDL_SCANCODE_ESCAPE:
            return anyAlt ? Key(Extended(1)) : Key(Byte(27));
        case SDL_SCANCODE_BACKSPACE:
            return anyAlt ? Key(Extended(14)) : ctrl ? Key(Byte(127)) : Key(Byte(8));
        case SDL_SCANCODE_TAB:
            if (anyAlt) return Key(Extended(165));
            if (ctrl) return Key(Extended(148));
            return shift ? Key(Extended(15)) : Key(Byte(9));
        case SDL_SCANCODE_SPACE:
            return (ctrl || leftAlt) ? Key(" ") : Text();
        default:
            break;
    }

    // Everything else that is not an ordinary typing key gives nothing: modifiers, locks,
    // Print Screen, the keys PC keyboards lack.
    const bool typingKey = (keysym.sym >= 0x20 && keysym.sym < SDLK_SCANCODE_MASK) ||
                           (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_SLASH) ||
                           scancode == SDL_SCANCODE_NONUSBACKSLASH;
    if (!typingKey) return None();

    if (ctrl && !anyAlt) {
        if (const char letter = LetterOf(keysym); letter != 0) return Key(Byte(letter - 'a' + 1));
        switch (keysym.sym) {
            case SDLK_LEFTBRACKET:
                return Key(Byte(27));
            case SDLK_BACKSLASH:
                return Key(Byte(28));
            case SDLK_RIGHTBRACKET:
                return Key(Byte(29));
            case SDLK_6:
                return Key(Byte(30));
            case SDLK_MINUS:
                return Key(Byte(31));
            case SDLK_2:
                return Key(Extended(3));
            default:
                return None();
        }
    }
    if (leftAlt) {
        if (ctrl) return None();
        if (const char letter = LetterOf(keysym); letter != 0) {
            return Key(Extended(kLetterScanCodes[letter - 'a']));
        }
        if (const int code = AltPositionCode(scancode); code != 0) return Key(Extended(code));
        return None();
    }
    // An ordinary key (possibly with Shift or AltGr): the layout's text says which character.
    return Text();
}

std::string MapTextInput(const SDL_TextInputEvent& text) {
    const std::size_t length = static_cast<std::size_t>(
        std::find(std::begin(text.text), std::end(text.text), '\0') - std::begin(text.text));
    return Utf8ToCp437(std::string_view(text.text, length));
}

void SdlKeyboard::HandleEvent(const SDL_Event& event, std::uint64_t now_ms) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            // The host's repeats are ignored (the keyboard buffer repeats on its own
            // schedule), and so is the text they produce.
            if (event.key.repeat != 0) {
                nextText_ = NextText::kDrop;
                return;
            }
            const KeyMapping mapping = MapKeyDown(event.key.keysym);
            lastScancode_ = static_cast<int>(event.key.keysym.scancode);
            nextText_ = mapping.kind == KeyMapping::Kind::kText ? NextText::kBind : NextText::kDrop;
            buffer_.Press(lastScancode_, mapping.key, now_ms);
            return;
        }
        case SDL_KEYUP:
            nextText_ = NextText::kStandalone;
            buffer_.Release(static_cast<int>(event.key.keysym.scancode));
            return;
        case SDL_TEXTINPUT: {
            // Text after a key that gave its key directly (Alt+letter, keypad digits: X11
            // still sends their text) or after a host repeat is dropped.
            const NextText disposition = nextText_;
            nextText_ = NextText::kStandalone;
            if (disposition == NextText::kDrop) return;
            const std::string bytes = MapTextInput(event.text);
            std::size_t typed = 0;
            if (disposition == NextText::kBind && !bytes.empty()) {
                buffer_.Bind(lastScancode_, std::string_view(bytes).substr(0, 1));
                typed = 1;
            }
            for (; typed < bytes.size(); ++typed) {
                buffer_.Type(std::string_view(bytes).substr(typed, 1));
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace tvq
