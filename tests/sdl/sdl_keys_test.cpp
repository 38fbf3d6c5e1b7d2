// Host key events -> PC key strings, with synthetic SDL events (no SDL initialisation needed).
#include "device/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/machine/pc_keyboard.h"

namespace tvq {
namespace {

// What a key-down means to the program, SDL's keysym through the machine's tables.
KeyMapping MapKeyDown(const SDL_Keysym& keysym) {
    return MapPcKeyDown(ToPcKeyEvent(keysym));
}

// The machine's keyboard fed straight from SDL events, at the times the test gives.
class SdlKeyboard {
public:
    void HandleEvent(const SDL_Event& event, std::uint64_t now_ms) {
        Timed sink{keyboard_, now_ms};
        ForwardKeyEvent(event, sink);
    }
    void Tick(std::uint64_t now_ms) { keyboard_.Tick(now_ms); }
    std::string Pop() { return keyboard_.Pop(); }
    void FocusLost() { keyboard_.FocusLost(); }
    bool Empty() const { return keyboard_.Empty(); }

private:
    struct Timed {
        PcKeyboard& keyboard;
        std::uint64_t now_ms;
        void KeyDown(const PcKeyEvent& key) { keyboard.KeyDown(key, now_ms); }
        void HostRepeat() { keyboard.HostRepeat(); }
        void KeyUp(int usage) { keyboard.KeyUp(usage); }
        void TextInput(std::string_view utf8) { keyboard.TextInput(utf8); }
    };
    PcKeyboard keyboard_{};
};

std::string Ext(int code) {
    return std::string{'\0', static_cast<char>(code)};
}
std::string Ch(int code) {
    return std::string(1, static_cast<char>(code));
}

SDL_Keysym Keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
    SDL_Keysym k{};
    k.scancode = scancode;
    k.sym = sym;
    k.mod = mod;
    return k;
}

// The keycode SDL reports for a key on a US layout.
SDL_Keycode UsKeycode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return SDLK_a + (scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return SDLK_1 + (scancode - SDL_SCANCODE_1);
    }
    switch (scancode) {
        case SDL_SCANCODE_0:
            return SDLK_0;
        case SDL_SCANCODE_RETURN:
            return SDLK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return SDLK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return SDLK_BACKSPACE;
        case SDL_SCANCODE_TAB:
            return SDLK_TAB;
        case SDL_SCANCODE_SPACE:
            return SDLK_SPACE;
        case SDL_SCANCODE_MINUS:
            return SDLK_MINUS;
        case SDL_SCANCODE_EQUALS:
            return SDLK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET:
            return SDLK_LEFTBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET:
            return SDLK_RIGHTBRACKET;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSBACKSLASH:
            return SDLK_BACKSLASH;
        case SDL_SCANCODE_SEMICOLON:
            return SDLK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE:
            return SDLK_QUOTE;
        case SDL_SCANCODE_GRAVE:
            return SDLK_BACKQUOTE;
        case SDL_SCANCODE_COMMA:
            return SDLK_COMMA;
        case SDL_SCANCODE_PERIOD:
            return SDLK_PERIOD;
        case SDL_SCANCODE_SLASH:
            return SDLK_SLASH;
        case SDL_SCANCODE_DELETE:
            return SDLK_DELETE;
        default:
            return SDL_SCANCODE_TO_KEYCODE(scancode);
    }
}

SDL_Keysym Us(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    return Keysym(scancode, UsKeycode(scancode), mod);
}

struct KeyCase {
    const char* what;
    SDL_Keysym keysym;
    KeyMapping::Kind kind;
    std::string key;
};

constexpr auto kKey = KeyMapping::Kind::kKey;
constexpr auto kText = KeyMapping::Kind::kText;
constexpr auto kNone = KeyMapping::Kind::kNone;

TEST(SdlKeysTest, KeyDownMapsToBiosKeyStrings) {
    const KeyCase cases[] = {
        // Cursor block, and the same codes whatever Shift does.
        {"Up", Us(SDL_SCANCODE_UP), kKey, Ext(72)},
        {"Down", Us(SDL_SCANCODE_DOWN), kKey, Ext(80)},
        {"Left", Us(SDL_SCANCODE_LEFT), kKey, Ext(75)},
        {"Right", Us(SDL_SCANCODE_RIGHT), kKey, Ext(77)},
        {"Home", Us(SDL_SCANCODE_HOME), kKey, Ext(71)},
        {"End", Us(SDL_SCANCODE_END), kKey, Ext(79)},
        {"PgUp", Us(SDL_SCANCODE_PAGEUP), kKey, Ext(73)},
        {"PgDn", Us(SDL_SCANCODE_PAGEDOWN), kKey, Ext(81)},
        {"Insert", Us(SDL_SCANCODE_INSERT), kKey, Ext(82)},
        {"Delete", Us(SDL_SCANCODE_DELETE), kKey, Ext(83)},
        {"Shift+Up", Us(SDL_SCANCODE_UP, KMOD_LSHIFT), kKey, Ext(72)},
        {"Up with Num Lock", Us(SDL_SCANCODE_UP, KMOD_NUM), kKey, Ext(72)},
        {"Ctrl+Left", Us(SDL_SCANCODE_LEFT, KMOD_LCTRL), kKey, Ext(115)},
        {"Ctrl+Right", Us(SDL_SCANCODE_RIGHT, KMOD_RCTRL), kKey, Ext(116)},
        {"Ctrl+End", Us(SDL_SCANCODE_END, KMOD_LCTRL), kKey, Ext(117)},
        {"Ctrl+PgDn", Us(SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL), kKey, Ext(118)},
        {"Ctrl+Home", Us(SDL_SCANCODE_HOME, KMOD_LCTRL), kKey, Ext(119)},
        {"Ctrl+PgUp", Us(SDL_SCANCODE_PAGEUP, KMOD_LCTRL), kKey, Ext(132)},
        {"Ctrl+Up", Us(SDL_SCANCODE_UP, KMOD_LCTRL), kKey, Ext(141)},
        {"Ctrl+Down", Us(SDL_SCANCODE_DOWN, KMOD_LCTRL), kKey, Ext(145)},
        {"Alt+Up", Us(SDL_SCANCODE_UP, KMOD_LALT), kKey, Ext(152)},
        // Function keys and their shifted forms; Alt wins over Ctrl over Shift.
        {"F1", Us(SDL_SCANCODE_F1), kKey, Ext(59)},
        {"F10", Us(SDL_SCANCODE_F10), kKey, Ext(68)},
        {"F11", Us(SDL_SCANCODE_F11), kKey, Ext(133)},
        {"F12", Us(SDL_SCANCODE_F12), kKey, Ext(134)},
        {"Shift+F1", Us(SDL_SCANCODE_F1, KMOD_LSHIFT), kKey, Ext(84)},
        {"Shift+F10", Us(SDL_SCANCODE_F10, KMOD_RSHIFT), kKey, Ext(93)},
        {"Ctrl+F1", Us(SDL_SCANCODE_F1, KMOD_LCTRL), kKey, Ext(94)},
        {"Ctrl+F10", Us(SDL_SCANCODE_F10, KMOD_LCTRL), kKey, Ext(103)},
        {"Alt+F1", Us(SDL_SCANCODE_F1, KMOD_LALT), kKey, std::string("\0h", 2)},
        {"Alt+F9", Us(SDL_SCANCODE_F9, KMOD_LALT), kKey, std::string("\0p", 2)},
        {"Right Alt+F1", Us(SDL_SCANCODE_F1, KMOD_RALT), kKey, Ext(104)},
        {"Alt+F10", Us(SDL_SCANCODE_F10, KMOD_LALT), kKey, Ext(113)},
        {"Ctrl+Alt+F2", Us(SDL_SCANCODE_F2, KMOD_LALT | KMOD_LCTRL), kKey, Ext(105)},
        {"Shift+F11", Us(SDL_SCANCODE_F11, KMOD_LSHIFT), kKey, Ext(135)},
        {"Shift+F12", Us(SDL_SCANCODE_F12, KMOD_LSHIFT), kKey, Ext(136)},
        {"Ctrl+F11", Us(SDL_SCANCODE_F11, KMOD_LCTRL), kKey, Ext(137)},
        {"Ctrl+F12", Us(SDL_SCANCODE_F12, KMOD_LCTRL), kKey, Ext(138)},
        {"Alt+F11", Us(SDL_SCANCODE_F11, KMOD_LALT), kKey, Ext(139)},
        {"Alt+F12", Us(SDL_SCANCODE_F12, KMOD_LALT), kKey, Ext(140)},
        // Keypad: Num Lock off gives the cursor codes, on gives digits, Shift inverts.
        {"KP8 Num Lock off", Us(SDL_SCANCODE_KP_8), kKey, Ext(72)},
        {"KP2 Num Lock off", Us(SDL_SCANCODE_KP_2), kKey, Ext(80)},
        {"KP4 Num Lock off", Us(SDL_SCANCODE_KP_4), kKey, Ext(75)},
        {"KP6 Num Lock off", Us(SDL_SCANCODE_KP_6), kKey, Ext(77)},
        {"KP7 Num Lock off", Us(SDL_SCANCODE_KP_7), kKey, Ext(71)},
        {"KP1 Num Lock off", Us(SDL_SCANCODE_KP_1), kKey, Ext(79)},
        {"KP9 Num Lock off", Us(SDL_SCANCODE_KP_9), kKey, Ext(73)},
        {"KP3 Num Lock off", Us(SDL_SCANCODE_KP_3), kKey, Ext(81)},
        {"KP0 Num Lock off", Us(SDL_SCANCODE_KP_0), kKey, Ext(82)},
        {"KP. Num Lock off", Us(SDL_SCANCODE_KP_PERIOD), kKey, Ext(83)},
        {"KP5 Num Lock off", Us(SDL_SCANCODE_KP_5), kKey, Ext(76)},
        {"Ctrl+KP4 Num Lock off", Us(SDL_SCANCODE_KP_4, KMOD_LCTRL), kKey, Ext(115)},
        {"KP8 Num Lock on", Us(SDL_SCANCODE_KP_8, KMOD_NUM), kKey, "8"},
        {"KP5 Num Lock on", Us(SDL_SCANCODE_KP_5, KMOD_NUM), kKey, "5"},
        {"KP. Num Lock on", Us(SDL_SCANCODE_KP_PERIOD, KMOD_NUM), kKey, "."},
        {"Shift+KP8 Num Lock on", Us(SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT), kKey, Ext(72)},
        {"Shift+KP8 Num Lock off", Us(SDL_SCANCODE_KP_8, KMOD_LSHIFT), kKey, "8"},
        {"KP/", Us(SDL_SCANCODE_KP_DIVIDE), kKey, "/"},
        {"KP*", Us(SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM), kKey, "*"},
        {"KP-", Us(SDL_SCANCODE_KP_MINUS), kKey, "-"},
        {"KP+", Us(SDL_SCANCODE_KP_PLUS), kKey, "+"},
        {"KP Enter", Us(SDL_SCANCODE_KP_ENTER), kKey, Ch(13)},
        // Control characters.
        {"Enter", Us(SDL_SCANCODE_RETURN), kKey, Ch(13)},
        {"Ctrl+Enter", Us(SDL_SCANCODE_RETURN, KMOD_LCTRL), kKey, Ch(10)},
        {"Escape", Us(SDL_SCANCODE_ESCAPE), kKey, Ch(27)},
        {"Backspace", Us(SDL_SCANCODE_BACKSPACE), kKey, Ch(8)},
        {"Tab", Us(SDL_SCANCODE_TAB), kKey, Ch(9)},
        {"Shift+Tab", Us(SDL_SCANCODE_TAB, KMOD_LSHIFT), kKey, Ext(15)},
        {"Ctrl+A", Us(SDL_SCANCODE_A, KMOD_LCTRL), kKey, Ch(1)},
        {"Ctrl+Shift+Z", Us(SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LSHIFT), kKey, Ch(26)},
        {"Ctrl+C", Us(SDL_SCANCODE_C, KMOD_LCTRL), kKey, Ch(3)},
        {"Ctrl+[", Us(SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL), kKey, Ch(27)},
        {"Ctrl+2", Us(SDL_SCANCODE_2, KMOD_LCTRL), kKey, Ext(3)},
        {"Ctrl+7", Us(SDL_SCANCODE_7, KMOD_LCTRL), kNone, ""},
        // Ctrl with the layout's letter: on AZERTY the key at Q types 'a'.
        {"Ctrl+A on AZERTY", Keysym(SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL), kKey, Ch(1)},
        // A layout without Latin letters: the key's position decides.
        {"Ctrl+Cyrillic at S", Keysym(SDL_SCANCODE_S, 0x044B, KMOD_LCTRL), kKey, Ch(19)},
        // Alt with letters and digits.
        {"Alt+Q", Us(SDL_SCANCODE_Q, KMOD_LALT), kKey, Ext(16)},
        {"Alt+P", Us(SDL_SCANCODE_P, KMOD_LALT), kKey, Ext(25)},
        {"Alt+A", Us(SDL_SCANCODE_A, KMOD_LALT), kKey, Ext(30)},
        {"Alt+L", Us(SDL_SCANCODE_L, KMOD_LALT), kKey, Ext(38)},
        {"Alt+Z", Us(SDL_SCANCODE_Z, KMOD_LALT), kKey, Ext(44)},
        {"Alt+M", Us(SDL_SCANCODE_M, KMOD_LALT), kKey, Ext(50)},
        {"Alt+Shift+E", Us(SDL_SCANCODE_E, KMOD_LALT | KMOD_LSHIFT), kKey, Ext(18)},
        {"Alt+1", Us(SDL_SCANCODE_1, KMOD_LALT), kKey, Ext(120)},
        {"Alt+9", Us(SDL_SCANCODE_9, KMOD_LALT), kKey, Ext(128)},
        {"Alt+0", Us(SDL_SCANCODE_0, KMOD_LALT), kKey, Ext(129)},
        {"Alt+-", Us(SDL_SCANCODE_MINUS, KMOD_LALT), kKey, Ext(130)},
        {"Alt+=", Us(SDL_SCANCODE_EQUALS, KMOD_LALT), kKey, Ext(131)},
        {"Alt+Enter", Us(SDL_SCANCODE_RETURN, KMOD_LALT), kKey, Ext(28)},
        {"Alt+Escape", Us(SDL_SCANCODE_ESCAPE, KMOD_LALT), kKey, Ext(1)},
        // AltGr (the right Alt) leaves ordinary keys to the layout: German AltGr+Q is '@'.
        {"AltGr+Q", Us(SDL_SCANCODE_Q, KMOD_RALT), kText, ""},
        // Ordinary keys wait for the layout's text.
        {"a", Us(SDL_SCANCODE_A), kText, ""},
        {"Shift+a", Us(SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS), kText, ""},
        {"1", Us(SDL_SCANCODE_1), kText, ""},
        {"space", Us(SDL_SCANCODE_SPACE), kText, ""},
        {"e acute key", Keysym(SDL_SCANCODE_2, 0xE9, KMOD_NONE), kText, ""},
        {"ISO extra key", Us(SDL_SCANCODE_NONUSBACKSLASH), kText, ""},
        // No key at all.
        {"Pause", Us(SDL_SCANCODE_PAUSE), kNone, ""},
        {"Ctrl+Break", Us(SDL_SCANCODE_PAUSE, KMOD_LCTRL), kNone, ""},
        {"Ctrl+Break as Cancel", Keysym(SDL_SCANCODE_CANCEL, SDLK_CANCEL, KMOD_LCTRL), kNone, ""},
        {"Left Shift", Us(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), kNone, ""},
        {"Right Ctrl", Us(SDL_SCANCODE_RCTRL), kNone, ""},
        {"Caps Lock", Us(SDL_SCANCODE_CAPSLOCK), kNone, ""},
        {"Num Lock", Us(SDL_SCANCODE_NUMLOCKCLEAR), kNone, ""},
        {"Scroll Lock", Us(SDL_SCANCODE_SCROLLLOCK, KMOD_LCTRL), kNone, ""},
        {"Print Screen", Us(SDL_SCANCODE_PRINTSCREEN), kNone, ""},
        {"Windows key", Us(SDL_SCANCODE_LGUI), kNone, ""},
        {"Volume up", Us(SDL_SCANCODE_VOLUMEUP), kNone, ""},
        {"F13", Us(SDL_SCANCODE_F13), kNone, ""},
        {"Alt+KP8", Us(SDL_SCANCODE_KP_8, KMOD_LALT), kNone, ""},
    };
    for (const KeyCase& c : cases) {
        const KeyMapping m = MapKeyDown(c.keysym);
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.key, c.key) << c.what;
    }
}

// Builds the host's event stream for the keyboard back-end.
class SdlKeyboardTest : public ::testing::Test {
protected:
    void Down(SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym = Us(scancode, mod);
        e.key.repeat = repeat ? 1 : 0;
        keyboard_.HandleEvent(e, now_ms_);
    }
    void Up(SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym = Us(scancode);
        keyboard_.HandleEvent(e, now_ms_);
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        keyboard_.HandleEvent(e, now_ms_);
    }
    void Advance(std::uint64_t ms) {
        for (std::uint64_t i = 0; i < ms; ++i) keyboard_.Tick(++now_ms_);
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> out;
        for (std::string k = keyboard_.Pop(); !k.empty(); k = keyboard_.Pop()) out.push_back(k);
        return out;
    }

    SdlKeyboard keyboard_;
    std::uint64_t now_ms_ = 1000;
};

TEST_F(SdlKeyboardTest, OrdinaryKeysTypeTheLayoutsCharacterInCodePage437) {
    Down(SDL_SCANCODE_2);  // French layout: the 2 key types é
    Text("\xC3\xA9");
    Up(SDL_SCANCODE_2);
    Down(SDL_SCANCODE_E);
    Text("\xE2\x82\xAC");  // AltGr+E: € is not in the code page, so no key
    Up(SDL_SCANCODE_E);
    Down(SDL_SCANCODE_A);
    Text("a");
    Up(SDL_SCANCODE_A);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"\x82", "a"}));
}

TEST_F(SdlKeyboardTest, TextOfDirectKeysIsDroppedAndTextWithoutAKeyIsTyped) {
    Down(SDL_SCANCODE_X, KMOD_LALT);  // X11 also sends the text "x" for Alt+X
    Text("x");
    Down(SDL_SCANCODE_KP_8, KMOD_NUM);  // the keypad digit comes from the key-down
    Text("8");
    Up(SDL_SCANCODE_KP_8);
    Text("\xC3\xB6k");  // an input method's commit: no key-down of its own
    Advance(2000);      // typed once, no repeat
    EXPECT_EQ(Keys(), (std::vector<std::string>{Ext(45), "8", "\x94", "k"}));
}

TEST_F(SdlKeyboardTest, HostRepeatsAreIgnoredAndOurOwnScheduleRepeats) {
    Down(SDL_SCANCODE_UP);
    Advance(100);
    for (int i = 0; i < 20; ++i) {  // a fast desktop repeat: 20 key-downs marked as repeats
        Down(SDL_SCANCODE_UP, KMOD_NONE, true);
        Advance(10);
    }
    EXPECT_EQ(Keys(), (std::vector<std::string>{Ext(72)}));  // 300 ms: only the press
    Advance(200);
    EXPECT_EQ(Keys().size(), 1u);  // the first repeat at 500 ms
    Up(SDL_SCANCODE_UP);
    Advance(1000);
    EXPECT_TRUE(Keys().empty());

    // The text events of host repeats are ignored too.
    Down(SDL_SCANCODE_B);
    Text("b");
    Down(SDL_SCANCODE_B, KMOD_NONE, true);
    Text("b");
    Down(SDL_SCANCODE_B, KMOD_NONE, true);
    Text("b");
    Up(SDL_SCANCODE_B);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"b"}));
}

TEST_F(SdlKeyboardTest, AHeldOrdinaryKeyRepeatsItsText) {
    Down(SDL_SCANCODE_G);
    Text("g");
    Advance(500 + 92);
    // The repeat due at 592 ms found the one of 500 ms unread and was not queued.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"g", "g"}));
    Advance(92);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"g"}));
    Up(SDL_SCANCODE_G);
    Advance(1000);
    EXPECT_TRUE(Keys().empty());
}

TEST_F(SdlKeyboardTest, CtrlBreakGivesNoKey) {
    Down(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
    Advance(2000);  // held: nothing repeats either
    Up(SDL_SCANCODE_PAUSE);
    EXPECT_TRUE(keyboard_.Empty());
}

TEST_F(SdlKeyboardTest, FocusLossStopsTheRepeat) {
    Down(SDL_SCANCODE_DOWN);
    Advance(100);
    keyboard_.FocusLost();  // the key-up will go to another window
    Advance(2000);
    EXPECT_EQ(Keys(), (std::vector<std::string>{Ext(80)}));
}

}  // namespace
}  // namespace tvq
