// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/terminal_input.h"

#include <algorithm>
#include <string>

#include "device/machine/cp437_text.h"

namespace tvq {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A CSI longer than this is no key and no reply of ours: it is dropped.
constexpr std::size_t kMostCsiBytes = 256;
constexpr int kMostNumber = 1 << 24;

// What the keys from A (usage 4) to / (usage 56) type on a US keyboard, unshifted and shifted;
// '\0' for a key that types nothing of its own here (Enter, Escape, Backspace, Tab, the
// non-US hash key).
constexpr std::string_view kUnshifted{"abcdefghijklmnopqrstuvwxyz1234567890\0\0\0\0 -=[]\\\0;'`,./",
                                      53};
constexpr std::string_view kShifted{"ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()\0\0\0\0 _+{}|\0:\"~<>?",
                                    53};
static_assert(kUnshifted.size() == usage::kSlash - usage::kA + 1);
static_assert(kShifted.size() == kUnshifted.size());

// The modifiers of a terminal's modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 128
// Num Lock under the kitty protocol; Super, Meta and Caps Lock change nothing here).
unsigned ModifiersOf(int parameter) {
    if (parameter < 2) return 0;
    const int bits = parameter - 1;
    unsigned modifiers = 0;
    if ((bits & 1) != 0) modifiers |= keymod::kShift;
    if ((bits & 2) != 0) modifiers |= keymod::kLeftAlt;
    if ((bits & 4) != 0) modifiers |= keymod::kCtrl;
    if ((bits & 128) != 0) modifiers |= keymod::kNumLock;
    return modifiers;
}

bool CapsLockIn(int parameter) {
    return parameter >= 2 && ((parameter - 1) & 64) != 0;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Whether a character may stand in a key's text.
bool Printable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF &&
           !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0xE000 && c <= 0xF8FF);
}

PcKeyEvent FunctionKey(int usage, unsigned modifiers) {
    PcKeyEvent key;
    key.usage = usage;
    key.modifiers = modifiers;
    key.breakKey = usage == usage::kPause;
    return key;
}

// The key of a US keyboard that types ASCII `c` (0x20..0x7E), with Shift where it takes it;
// the character is its text unless Ctrl or Alt is held. False for a character no key types.
bool AsciiKey(char32_t c, unsigned modifiers, PcKeyEvent& key) {
    if (c < 0x20 || c > 0x7E) return false;
    const char ch = static_cast<char>(c);
    std::size_t at = kUnshifted.find(ch);
    bool shifted = false;
    if (at == std::string_view::npos) {
        at = kShifted.find(ch);
        if (at == std::string_view::npos) return false;
        shifted = true;
    }
    key = {};
    key.usage = usage::kA + static_cast<int>(at);
    key.symbol = static_cast<unsigned char>(kUnshifted[at]);
    key.modifiers = modifiers | (shifted ? keymod::kShift : 0u);
    if ((key.modifiers & (keymod::kCtrl | keymod::kLeftAlt | keymod::kRightAlt)) == 0) {
        key.text.push_back(ch);
    }
    return true;
}

// The key of a C0 control byte or DEL as a terminal sends it.
PcKeyEvent ControlKey(unsigned char b, unsigned modifiers) {
    switch (b) {
        case 0x00: {
            PcKeyEvent key = FunctionKey(usage::kSpace, modifiers | keymod::kCtrl);
            key.symbol = U' ';
            return key;
        }
        case 0x08:
        case 0x7F:
            return FunctionKey(usage::kBackspace, modifiers);
        case 0x09:
            return FunctionKey(usage::kTab, modifiers);
        case 0x0D:
            return FunctionKey(usage::kReturn, modifiers);
        case 0x1B:
            return FunctionKey(usage::kEscape, modifiers);
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F: {
            // Ctrl+\, Ctrl+], Ctrl+^ (Shift+6) and Ctrl+_ (Shift+-).
            constexpr char kKeys[] = {'\\', ']', '6', '-'};
            const char ch = kKeys[b - 0x1C];
            PcKeyEvent key;
            AsciiKey(static_cast<unsigned char>(ch), 0, key);
            key.text.clear();
            key.modifiers = modifiers | keymod::kCtrl | (b >= 0x1E ? keymod::kShift : 0u);
            return key;
        }
        default: {
            // 1..26 but those above: Ctrl+letter.
            PcKeyEvent key;
            key.usage = usage::kA + (b - 1);
            key.symbol = static_cast<char32_t>('a' + (b - 1));
            key.modifiers = modifiers | keymod::kCtrl;
            return key;
        }
    }
}

// A CSI's parameters: fields split at ';', each split at ':' into numbers (-1 when empty).
struct CsiParameters {
    char prefix = 0;  // '<', '=', '>' or '?', or 0
    std::vector<std::vector<int>> fields;
    bool bad = false;  // a byte that belongs in no number

    int At(std::size_t field, std::size_t sub = 0, int missing = -1) const {
        if (field >= fields.size() || sub >= fields[field].size()) return missing;
        const int v = fields[field][sub];
        return v < 0 ? missing : v;
    }
};

CsiParameters ReadParameters(std::string_view text) {
    CsiParameters p;
    if (!text.empty() && (text[0] == '<' || text[0] == '=' || text[0] == '>' || text[0] == '?')) {
        p.prefix = text[0];
        text.remove_prefix(1);
    }
    if (text.empty()) return p;
    p.fields.emplace_back();
    p.fields.back().push_back(-1);
    for (const char c : text) {
        if (c == ';') {
            p.fields.emplace_back();
            p.fields.back().push_back(-1);
        } else if (c == ':') {
            p.fields.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            int& v = p.fields.back().back();
            v = std::min(kMostNumber, (v < 0 ? 0 : v) * 10 + (c - '0'));
        } else {
            p.bad = true;
        }
    }
    return p;
}

std::vector<int> FirstNumbers(const CsiParameters& p) {
    std::vector<int> values;
    for (const auto& field : p.fields) values.push_back(field.empty() ? -1 : field[0]);
    return values;
}

// The key of CSI n ~ (and rxvt's n ^ and n @), or 0.
int TildeKeyUsage(int n) {
    switch (n) {
        case 1:
        case 7:
            return usage::kHome;
        case 2:
            return usage::kInsert;
        case 3:
            return usage::kDelete;
        case 4:
        case 8:
            return usage::kEnd;
        case 5:
            return usage::kPageUp;
        case 6:
            return usage::kPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return usage::kF1 + (n - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return usage::kF1 + 5 + (n - 17);
        case 23:
            return usage::kF11;
        case 24:
            return usage::kF12;
        case 25:
        case 26:
            return 104 + (n - 25);  // F13, F14
        case 28:
        case 29:
            return 106 + (n - 28);  // F15, F16
        case 31:
        case 32:
        case 33:
        case 34:
            return 108 + (n - 31);  // F17..F20
        default:
            return 0;
    }
}

// The key of a final byte that names a key by itself (CSI 1;m X, SS3 X), or 0.
int LetterKeyUsage(char final) {
    switch (final) {
        case 'A':
            return usage::kUp;
        case 'B':
            return usage::kDown;
        case 'C':
            return usage::kRight;
        case 'D':
            return usage::kLeft;
        case 'E':
            return usage::kKeypad5;  // the keypad's middle key without Num Lock
        case 'F':
            return usage::kEnd;
        case 'H':
            return usage::kHome;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return usage::kF1 + (final - 'P');
        default:
            return 0;
    }
}

// SS3 keys of the keypad in application mode, besides the letter keys above.
int KeypadApplicationUsage(char final) {
    if (final >= 'p' && final <= 'y') {
        return final == 'p' ? usage::kKeypad0 : usage::kKeypad1 + (final - 'q');
    }
    switch (final) {
        case 'M':
            return usage::kKeypadEnter;
        case 'j':
            return usage::kKeypadMultiply;
        case 'k':
            return usage::kKeypadPlus;
        case 'l':
            return 133;  // keypad comma
        case 'm':
            return usage::kKeypadMinus;
        case 'n':
            return usage::kKeypadPeriod;
        case 'o':
            return usage::kKeypadDivide;
        case 'X':
            return 103;  // keypad equals
        default:
            return 0;
    }
}

// The kitty keyboard protocol's numbers for keys that type no character (57344 and up).
int KittyFunctionalUsage(int code) {
    if (code >= 57364 && code <= 57375) {
        return code <= 57373 ? usage::kF1 + (code - 57364) : usage::kF11 + (code - 57374);
    }
    if (code >= 57376 && code <= 57383) return 104 + (code - 57376);  // F13..F20
    if (code >= 57400 && code <= 57408) return usage::kKeypad1 + (code - 57400);
    switch (code) {
        case 57358:
            return usage::kCapsLock;
        case 57359:
            return usage::kScrollLock;
        case 57360:
            return usage::kNumLock;
        case 57361:
            return usage::kPrintScreen;
        case 57362:
            return usage::kPause;
        case 57363:
            return 101;  // the context menu key
        case 57399:
            return usage::kKeypad0;
        case 57409:
            return usage::kKeypadPeriod;
        case 57410:
            return usage::kKeypadDivide;
        case 57411:
            return usage::kKeypadMultiply;
        case 57412:
            return usage::kKeypadMinus;
        case 57413:
            return usage::kKeypadPlus;
        case 57414:
            return usage::kKeypadEnter;
        case 57415:
            return 103;  // keypad equals
        case 57416:
            return 133;  // keypad comma
        // The keypad's keys with Num Lock off are the same physical keys.
        case 57417:
            return usage::kKeypad4;
        case 57418:
            return usage::kKeypad6;
        case 57419:
            return usage::kKeypad8;
        case 57420:
            return usage::kKeypad2;
        case 57421:
            return usage::kKeypad9;
        case 57422:
            return usage::kKeypad3;
        case 57423:
            return usage::kKeypad7;
        case 57424:
            return usage::kKeypad1;
        case 57425:
            return usage::kKeypad0;
        case 57426:
            return usage::kKeypadPeriod;
        case 57427:
            return usage::kKeypad5;
        case 57441:
            return 225;  // left Shift
        case 57442:
            return 224;  // left Ctrl
        case 57443:
            return 226;  // left Alt
        case 57444:
            return 227;  // left Super
        case 57447:
            return 229;
        case 57448:
            return 228;
        case 57449:
        case 57453:  // ISO level 3 shift: AltGr
            return 230;
        case 57450:
            return 231;
        default:
            return 0;
    }
}

// The key of a kitty (or fixterms, or xterm modifyOtherKeys) key code: `code` is what the
// layout's key types unshifted, `shifted` with Shift, `base` the US keyboard's key at that
// place (each 0 when not sent), `text` what it types (empty when not sent). False for a code
// that is no key of a PC keyboard (media keys, Hyper, Meta).
bool KittyKey(int code, int shifted, int base, int modifierParameter, const std::string& text,
              PcKeyEvent& key) {
    const unsigned modifiers = ModifiersOf(modifierParameter);
    const bool typesText = (modifiers & (keymod::kCtrl | keymod::kLeftAlt)) == 0;
    switch (code) {
        case 9:
            key = FunctionKey(usage::kTab, modifiers);
            return true;
        case 13:
            key = FunctionKey(usage::kReturn, modifiers);
            return true;
        case 27:
            key = FunctionKey(usage::kEscape, modifiers);
            return true;
        case 8:
        case 127:
            key = FunctionKey(usage::kBackspace, modifiers);
            return true;
        default:
            break;
    }
    if (code >= 57344) {
        const int u = KittyFunctionalUsage(code);
        if (u == 0) return false;
        key = FunctionKey(u, modifiers);
        if (typesText && !text.empty()) key.text = text;  // a keypad digit
        return true;
    }
    if (code < 0x20 || !Printable(static_cast<char32_t>(code))) return false;
    const int physical = base > 0 ? base : code;
    PcKeyEvent position;
    if (!AsciiKey(static_cast<char32_t>(physical), 0, position)) position = {};
    key = {};
    key.usage = position.usage;
    const char32_t symbol = static_cast<char32_t>(code);
    key.symbol = symbol >= U'A' && symbol <= U'Z' ? symbol - U'A' + U'a' : symbol;
    key.modifiers = modifiers;
    if (code >= 'A' && code <= 'Z') key.modifiers |= keymod::kShift;
    if (!typesText) return true;
    if (!text.empty()) {
        key.text = text;
        return true;
    }
    // No text sent: the character the key types, as a US keyboard shifts ASCII.
    char32_t typed = symbol;
    const bool shift = (key.modifiers & keymod::kShift) != 0;
    const bool caps = CapsLockIn(modifierParameter);
    if (shift && shifted > 0) {
        typed = static_cast<char32_t>(shifted);
    } else if (symbol < 0x80) {
        const std::size_t at = kUnshifted.find(static_cast<char>(symbol));
        if (shift && at != std::string_view::npos) typed = static_cast<unsigned char>(kShifted[at]);
    }
    if (caps && typed >= U'a' && typed <= U'z' && !shift) typed = typed - U'a' + U'A';
    AppendUtf8(key.text, typed);
    return true;
}

std::string TextOfCodePoints(const CsiParameters& p, std::size_t field) {
    std::string text;
    if (field >= p.fields.size()) return text;
    for (const int c : p.fields[field]) {
        if (c > 0 && Printable(static_cast<char32_t>(c)))
            AppendUtf8(text, static_cast<char32_t>(c));
    }
    return text;
}

}  // namespace

bool HasSixel(const TerminalReply& reply) {
    return reply.kind == TerminalReply::Kind::kPrimaryAttributes &&
           std::find(reply.values.begin(), reply.values.end(), 4) != reply.values.end();
}

namespace {

// Events out of the parser, with the press-and-release rule in one place.
struct Emitter {
    std::vector<TerminalEvent>& out;
    bool keyReleases = false;

    // event: 1 press, 2 repeat, 3 release (the kitty protocol's numbers). A press of a key
    // the terminal reports no release for is a press and a release at once.
    void Key(const PcKeyEvent& key, int event, bool releasesFollow) {
        TerminalEvent e;
        e.key = key;
        if (event == 2) {
            e.kind = TerminalEvent::Kind::kKeyRepeat;
            out.push_back(std::move(e));
            return;
        }
        if (event == 3) {
            e.kind = TerminalEvent::Kind::kKeyUp;
            e.key.text.clear();
            out.push_back(std::move(e));
            return;
        }
        e.kind = TerminalEvent::Kind::kKeyDown;
        out.push_back(e);
        if (!releasesFollow) {
            e.kind = TerminalEvent::Kind::kKeyUp;
            e.key.text.clear();
            out.push_back(std::move(e));
        }
    }
    // A key sent as an escape sequence: under the kitty protocol its release follows.
    void SequenceKey(const PcKeyEvent& key, int event) { Key(key, event, keyReleases); }
    void Reply(TerminalReply::Kind kind, std::vector<int> values, std::string text = {}) {
        TerminalEvent e;
        e.kind = TerminalEvent::Kind::kReply;
        e.reply.kind = kind;
        e.reply.values = std::move(values);
        e.reply.text = std::move(text);
        out.push_back(std::move(e));
    }
    void Simple(TerminalEvent::Kind kind) {
        TerminalEvent e;
        e.kind = kind;
        out.push_back(std::move(e));
    }
    void Mouse(TerminalMouse::Action action, int buttonBit, int x, int y) {
        TerminalEvent e;
        e.kind = TerminalEvent::Kind::kMouse;
        e.mouse.action = action;
        e.mouse.buttonBit = buttonBit;
        e.mouse.x = std::max(0, x);
        e.mouse.y = std::max(0, y);
        out.push_back(std::move(e));
    }
};

// A terminal's button number (0 left, 1 middle, 2 right) as HostInput's bit.
int ButtonBit(int button) {
    switch (button) {
        case 0:
            return 1;
        case 1:
            return 4;
        case 2:
            return 2;
        default:
            return 0;
    }
}

void SgrMouse(Emitter& emit, const CsiParameters& p, char final) {
    const int b = p.At(0);
    const int x = p.At(1);
    const int y = p.At(2);
    if (b < 0 || x < 1 || y < 1 || p.fields.size() != 3) return;
    if ((b & (64 | 128)) != 0) return;  // the wheel and buttons beyond the third
    const int bit = ButtonBit(b & 3);
    if (final == 'm') {
        if (bit != 0) emit.Mouse(TerminalMouse::Action::kRelease, bit, x - 1, y - 1);
    } else if ((b & 32) != 0) {
        emit.Mouse(TerminalMouse::Action::kMove, 0, x - 1, y - 1);
    } else if (bit != 0) {
        emit.Mouse(TerminalMouse::Action::kPress, bit, x - 1, y - 1);
    }
}

// CSI ... final, the parameters as they came, `intermediates` the bytes 0x20..0x2F before
// the final byte.
void DispatchCsi(Emitter& emit, std::string_view parameters, std::string_view intermediates,
                 char final, unsigned extraModifiers, bool& pasteStarts) {
    const CsiParameters p = ReadParameters(parameters);
    if (p.bad) return;
    using Kind = TerminalReply::Kind;
    if (p.prefix == '?') {
        if (!intermediates.empty()) {
            if (intermediates == "$" && final == 'y')
                emit.Reply(Kind::kModeReport, FirstNumbers(p));
            return;
        }
        if (final == 'c') emit.Reply(Kind::kPrimaryAttributes, FirstNumbers(p));
        if (final == 'S') emit.Reply(Kind::kGraphicsAttribute, FirstNumbers(p));
        if (final == 'u') emit.Reply(Kind::kKeyboardFlags, FirstNumbers(p));
        return;
    }
    if (p.prefix == '<') {
        if (intermediates.empty() && (final == 'M' || final == 'm')) SgrMouse(emit, p, final);
        return;
    }
    if (p.prefix != 0) return;  // secondary and tertiary attributes and the like
    if (!intermediates.empty()) {
        if (intermediates == "$" && final == 'y') emit.Reply(Kind::kModeReport, FirstNumbers(p));
        return;
    }
    // The modifiers and the kitty protocol's event type of key sequences: field 1.
    const int modifierParameter = p.At(1, 0, 1);
    const int event = p.At(1, 1, 1);
    if (event < 1 || event > 3) return;
    const unsigned modifiers = ModifiersOf(modifierParameter) | extraModifiers;
    switch (final) {
        case 'I':
        case 'O':
            if (p.fields.empty()) {
                emit.Simple(final == 'I' ? TerminalEvent::Kind::kFocusIn
                                         : TerminalEvent::Kind::kFocusOut);
            }
            return;
        case 'Z':  // back-tab
            emit.SequenceKey(FunctionKey(usage::kTab, modifiers | keymod::kShift), event);
            return;
        case 'R':
            // F3 with modifiers is CSI 1;m R, which is also where a cursor position report
            // of row 1 would be: a report has no modifier's meaning in its second number.
            if (!p.fields.empty() && !(p.At(0) == 1 && p.fields.size() == 2 &&
                                       (modifierParameter >= 2 || p.At(1, 1) >= 1))) {
                emit.Reply(Kind::kCursorPosition, FirstNumbers(p));
                return;
            }
            break;
        case 't':
            emit.Reply(Kind::kWindowReport, FirstNumbers(p));
            return;
        case 'a':
        case 'b':
        case 'c':
        case 'd': {
            // rxvt's Shift+arrows.
            if (!p.fields.empty()) return;
            constexpr int kArrows[] = {usage::kUp, usage::kDown, usage::kRight, usage::kLeft};
            emit.SequenceKey(FunctionKey(kArrows[final - 'a'], modifiers | keymod::kShift), 1);
            return;
        }
        case '~':
        case '^':
        case '@': {
            const int n = p.At(0);
            if (final == '~' && n == 200) {
                pasteStarts = true;
                return;
            }
            if (final == '~' && n == 27) {
                // xterm's modifyOtherKeys: CSI 27;m;code ~.
                PcKeyEvent key;
                if (KittyKey(p.At(2, 0, 0), 0, 0, p.At(1, 0, 1), {}, key)) {
                    key.modifiers |= extraModifiers;
                    emit.SequenceKey(key, 1);
                }
                return;
            }
            const int u = TildeKeyUsage(n);
            if (u == 0) return;
            unsigned m = modifiers;
            if (final == '^') m |= keymod::kCtrl;
            if (final == '@') m |= keymod::kCtrl | keymod::kShift;
            emit.SequenceKey(FunctionKey(u, m), event);
            return;
        }
        case 'u': {
            PcKeyEvent key;
            if (!KittyKey(p.At(0, 0, 0), p.At(0, 1, 0), p.At(0, 2, 0), modifierParameter,
                          TextOfCodePoints(p, 2), key)) {
                return;
            }
            key.modifiers |= extraModifiers;
            if ((extraModifiers & keymod::kLeftAlt) != 0) key.text.clear();
            emit.SequenceKey(key, event);
            return;
        }
        default:
            break;
    }
    const int u = LetterKeyUsage(final);
    if (u == 0) return;
    // CSI X, CSI 1;m X (and CSI 1;m:e X): only 1 may stand first.
    if (p.fields.size() > 2 || (p.fields.size() >= 1 && p.At(0, 0, 1) != 1)) return;
    emit.SequenceKey(FunctionKey(u, modifiers), event);
}

}  // namespace

void TerminalInput::Feed(std::string_view bytes, std::vector<TerminalEvent>& out) {
    pending_.append(bytes);
    std::size_t at = 0;
    while (at < pending_.size()) {
        if (inPaste_) {
            const std::size_t end = pending_.find(kPasteEnd, at);
            if (end == std::string::npos) {
                // Keep what may be the start of the end marker.
                std::size_t keep = 0;
                for (std::size_t k = std::min(kPasteEnd.size() - 1, pending_.size() - at); k > 0;
                     --k) {
                    if (std::string_view(pending_).substr(pending_.size() - k) ==
                        kPasteEnd.substr(0, k)) {
                        keep = k;
                        break;
                    }
                }
                const std::size_t take = pending_.size() - keep - at;
                paste_.append(pending_, at, std::min(take, kMostPasteBytes - paste_.size()));
                at = pending_.size() - keep;
                break;
            }
            paste_.append(pending_, at, std::min(end - at, kMostPasteBytes - paste_.size()));
            TerminalEvent e;
            e.kind = TerminalEvent::Kind::kPaste;
            e.text = std::move(paste_);
            out.push_back(std::move(e));
            paste_.clear();
            inPaste_ = false;
            at = end + kPasteEnd.size();
            continue;
        }
        if (dropping_) {
            // Up to the string's terminator: ST, BEL for OSC, or an ESC that starts anything
            // else (which is read again).
            std::size_t i = at;
            bool ended = false;
            for (; i < pending_.size(); ++i) {
                const char c = pending_[i];
                if (droppingOsc_ && c == '\a') {
                    ++i;
                    ended = true;
                    break;
                }
                if (c != kEsc) continue;
                if (i + 1 >= pending_.size()) break;  // wait for the next byte
                ended = true;
                if (pending_[i + 1] == '\\') i += 2;
                break;
            }
            at = i;
            if (!ended) break;
            dropping_ = false;
            continue;
        }
        std::size_t used = 0;
        if (ParseAt(at, used, out) == Parse::kIncomplete) break;
        at += used;
    }
    pending_.erase(0, at);
}

TerminalInput::Parse TerminalInput::ParseAt(std::size_t at, std::size_t& used,
                                            std::vector<TerminalEvent>& out) {
    Emitter emit{out, keyReleases_};
    const auto b = static_cast<unsigned char>(pending_[at]);
    if (b == 0x1B) return ParseEscape(at, used, out, 0);
    used = 1;
    if (b < 0x20 || b == 0x7F) {
        emit.Key(ControlKey(b, 0), 1, false);
        return Parse::kDone;
    }
    if (b < 0x80) {
        PcKeyEvent key;
        if (AsciiKey(b, 0, key)) emit.Key(key, 1, false);
        return Parse::kDone;
    }
    // UTF-8: a character beyond ASCII is typed text.
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (length == 1) return Parse::kDone;  // a stray continuation byte
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= pending_.size()) return Parse::kIncomplete;
        if ((static_cast<unsigned char>(pending_[at + k]) & 0xC0) != 0x80) return Parse::kDone;
    }
    std::size_t i = 0;
    const std::string_view character = std::string_view(pending_).substr(at, length);
    const char32_t c = NextCodePoint(character, i);
    if (c == kNoCodePoint || i != length) return Parse::kDone;
    used = length;
    if (Printable(c)) {
        TerminalEvent e;
        e.kind = TerminalEvent::Kind::kText;
        e.text = std::string(character);
        out.push_back(std::move(e));
    }
    return Parse::kDone;
}

TerminalInput::Parse TerminalInput::ParseEscape(std::size_t at, std::size_t& used,
                                                std::vector<TerminalEvent>& out,
                                                unsigned extraModifiers) {
    Emitter emit{out, keyReleases_};
    const std::size_t size = pending_.size();
    if (at + 1 >= size) return Parse::kIncomplete;
    const char c = pending_[at + 1];
    const auto alt = [&](PcKeyEvent key) {
        key.modifiers |= keymod::kLeftAlt | extraModifiers;
        key.text.clear();
        emit.Key(key, 1, false);
    };
    if (c == '[') {
        const std::size_t start = at + 2;
        if (start >= size) return Parse::kIncomplete;
        if (pending_[start] == '[') {
            // The Linux console's F1..F5: ESC [ [ A..E.
            if (start + 1 >= size) return Parse::kIncomplete;
            const char f = pending_[start + 1];
            if (f >= 'A' && f <= 'E') {
                emit.SequenceKey(FunctionKey(usage::kF1 + (f - 'A'), extraModifiers), 1);
            }
            used = 4;
            return Parse::kDone;
        }
        std::size_t i = start;
        while (i < size && pending_[i] >= 0x30 && pending_[i] <= 0x3F) ++i;
        const std::size_t parametersEnd = i;
        while (i < size && pending_[i] >= 0x20 && pending_[i] <= 0x2F) ++i;
        if (i >= size) {
            if (i - at > kMostCsiBytes) {
                used = i - at;  // no sequence of ours is this long: dropped
                return Parse::kDone;
            }
            return Parse::kIncomplete;
        }
        const char final = pending_[i];
        if (final < 0x40 || final > 0x7E) {
            used = i - at;  // broken off: dropped, and the byte that broke it is read
            return Parse::kDone;
        }
        used = i + 1 - at;
        const std::string_view parameters =
            std::string_view(pending_).substr(start, parametersEnd - start);
        const std::string_view intermediates =
            std::string_view(pending_).substr(parametersEnd, i - parametersEnd);
        if (final == 'M' && parameters.empty() && intermediates.empty()) {
            // The old mouse report: three bytes of 32 + button, 33 + column, 33 + row.
            if (i + 3 >= size) return Parse::kIncomplete;
            const int b = static_cast<unsigned char>(pending_[i + 1]) - 32;
            const int x = static_cast<unsigned char>(pending_[i + 2]) - 33;
            const int y = static_cast<unsigned char>(pending_[i + 3]) - 33;
            used += 3;
            if (b < 0 || (b & (64 | 128)) != 0) return Parse::kDone;
            if ((b & 32) != 0) {
                emit.Mouse(TerminalMouse::Action::kMove, 0, x, y);
            } else if ((b & 3) == 3) {
                // A release that names no button: every button is up.
                for (const int bit : {1, 2, 4}) {
                    emit.Mouse(TerminalMouse::Action::kRelease, bit, x, y);
                }
            } else {
                emit.Mouse(TerminalMouse::Action::kPress, ButtonBit(b & 3), x, y);
            }
            return Parse::kDone;
        }
        bool pasteStarts = false;
        DispatchCsi(emit, parameters, intermediates, final, extraModifiers, pasteStarts);
        if (pasteStarts) inPaste_ = true;
        return Parse::kDone;
    }
    if (c == 'O') {
        if (at + 2 >= size) return Parse::kIncomplete;
        char final = pending_[at + 2];
        unsigned modifiers = extraModifiers;
        used = 3;
        if (final >= '0' && final <= '9') {
            // ESC O m X: an old xterm's modifier.
            if (at + 3 >= size) return Parse::kIncomplete;
            modifiers |= ModifiersOf(final - '0');
            final = pending_[at + 3];
            used = 4;
        }
        if (final < 0x40 || final > 0x7E) {
            used -= 1;  // broken off
            return Parse::kDone;
        }
        if (final >= 'a' && final <= 'd') {
            // rxvt's Ctrl+arrows.
            constexpr int kArrows[] = {usage::kUp, usage::kDown, usage::kRight, usage::kLeft};
            emit.SequenceKey(FunctionKey(kArrows[final - 'a'], modifiers | keymod::kCtrl), 1);
            return Parse::kDone;
        }
        int u = LetterKeyUsage(final);
        if (u == 0) u = KeypadApplicationUsage(final);
        if (u != 0) emit.SequenceKey(FunctionKey(u, modifiers), 1);
        return Parse::kDone;
    }
    if (c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X') return ParseString(at, used, out);
    if (c == kEsc) {
        // ESC ESC: Meta sending ESC before a key's own sequence (ESC ESC [20~ = Alt+F9), or
        // Alt+Escape.
        if (at + 2 >= size) return Parse::kIncomplete;
        const char next = pending_[at + 2];
        if (next == '[' || next == 'O') {
            const Parse parse = ParseEscape(at + 1, used, out, extraModifiers | keymod::kLeftAlt);
            if (parse == Parse::kDone) used += 1;
            return parse;
        }
        alt(FunctionKey(usage::kEscape, 0));
        used = 2;
        return Parse::kDone;
    }
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
        alt(ControlKey(b, 0));
        used = 2;
        return Parse::kDone;
    }
    if (b < 0x80) {
        PcKeyEvent key;
        if (AsciiKey(b, 0, key)) alt(key);
        used = 2;
        return Parse::kDone;
    }
    // ESC before a character beyond ASCII: Escape, then the character.
    emit.Key(FunctionKey(usage::kEscape, extraModifiers), 1, false);
    used = 1;
    return Parse::kDone;
}

TerminalInput::Parse TerminalInput::ParseString(std::size_t at, std::size_t& used,
                                                std::vector<TerminalEvent>& out) {
    Emitter emit{out, keyReleases_};
    const char kind = pending_[at + 1];
    const std::size_t start = at + 2;
    // A string that came in part earlier is read on from where that stopped, so a long one
    // that arrives byte by byte costs no more than one that arrives whole.
    std::size_t i = std::max(start, at + resumeOffset_);
    resumeOffset_ = 0;
    std::size_t end = 0;  // of the content
    for (; i < pending_.size(); ++i) {
        const char c = pending_[i];
        if (kind == ']' && c == '\a') {
            end = i;
            used = i + 1 - at;
            break;
        }
        if (c != kEsc) continue;
        if (i + 1 >= pending_.size()) {
            resumeOffset_ = i - at;
            return Parse::kIncomplete;
        }
        if (pending_[i + 1] != '\\') {
            // Cut short by another sequence: the string is dropped, the sequence read.
            used = i - at;
            return Parse::kDone;
        }
        end = i;
        used = i + 2 - at;
        break;
    }
    if (i >= pending_.size()) {
        if (i - start > kMostStringBytes) {
            dropping_ = true;
            droppingOsc_ = kind == ']';
            used = i - at;
            return Parse::kDone;
        }
        resumeOffset_ = i - at;
        return Parse::kIncomplete;
    }
    const std::string_view content = std::string_view(pending_).substr(start, end - start);
    using Kind = TerminalReply::Kind;
    if (kind == ']') {
        std::size_t semicolon = content.find(';');
        int number = 0;
        bool numbered = semicolon != 0 && semicolon != std::string_view::npos;
        for (std::size_t k = 0; numbered && k < semicolon; ++k) {
            if (content[k] < '0' || content[k] > '9')
                numbered = false;
            else
                number = std::min(kMostNumber, number * 10 + (content[k] - '0'));
        }
        if (numbered) {
            emit.Reply(Kind::kOsc, {number}, std::string(content.substr(semicolon + 1)));
        } else {
            emit.Reply(Kind::kOsc, {-1}, std::string(content));
        }
    } else if (kind == 'P') {
        emit.Reply(Kind::kDcs, {}, std::string(content));
    } else if (kind == '_' && !content.empty() && content[0] == 'G') {
        // Kitty graphics: G keys;message. The image number from i=.
        const std::string_view body = content.substr(1);
        const std::size_t semicolon = body.find(';');
        const std::string_view keys = body.substr(0, semicolon);
        const std::string_view message =
            semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
        int id = -1;
        std::size_t k = 0;
        while (k < keys.size()) {
            std::size_t comma = keys.find(',', k);
            if (comma == std::string_view::npos) comma = keys.size();
            const std::string_view pair = keys.substr(k, comma - k);
            if (pair.size() > 2 && pair[0] == 'i' && pair[1] == '=') {
                id = 0;
                for (const char d : pair.substr(2)) {
                    if (d < '0' || d > '9') {
                        id = -1;
                        break;
                    }
                    id = std::min(kMostNumber, id * 10 + (d - '0'));
                }
            }
            k = comma + 1;
        }
        emit.Reply(Kind::kKittyGraphics, {id}, std::string(message));
    }
    return Parse::kDone;
}

bool TerminalInput::EscapePending() const {
    if (inPaste_ || dropping_) return false;
    const std::string_view p = pending_;
    if (p == "\x1b" || p == "\x1b\x1b") return true;
    // ESC and one byte that would start a longer sequence: typed as Alt with that key when
    // nothing follows.
    if (p.size() == 2 || (p.size() == 3 && p[1] == kEsc)) {
        const char c = p.back();
        return c == '[' || c == 'O' || c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X';
    }
    return false;
}

void TerminalInput::FlushEscape(std::vector<TerminalEvent>& out) {
    if (!EscapePending()) return;
    Emitter emit{out, keyReleases_};
    std::string_view p = pending_;
    unsigned modifiers = 0;
    if (p.size() >= 2 && p[1] == kEsc) {
        modifiers = keymod::kLeftAlt;
        p.remove_prefix(1);
    }
    if (p.size() == 1) {
        emit.Key(FunctionKey(usage::kEscape, modifiers), 1, false);
    } else {
        PcKeyEvent key;
        if (AsciiKey(static_cast<unsigned char>(p[1]), 0, key)) {
            key.modifiers |= keymod::kLeftAlt;
            key.text.clear();
            emit.Key(key, 1, false);
        }
    }
    pending_.clear();
    resumeOffset_ = 0;
}

ScreenPoint TerminalMouseToScreen(const TerminalMouse& mouse,
                                  const TerminalPointerGeometry& geometry) {
    int x = mouse.x;
    int y = mouse.y;
    if (!geometry.pixelReports) {
        const int cw = std::max(1, geometry.cellWidth_px);
        const int ch = std::max(1, geometry.cellHeight_px);
        x = x * cw + cw / 2;
        y = y * ch + ch / 2;
    }
    return PictureToScreen(x, y, geometry.width_px, geometry.height_px, geometry.width_px,
                           geometry.height_px, geometry.picture);
}

}  // namespace tvq
