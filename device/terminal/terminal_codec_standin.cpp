// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/terminal_codec_standin.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "device/machine/key_names.h"

namespace tvq {

namespace {

// Translates between a terminal's bytes and the program, in both directions. For input,
// TerminalInputParser collects bytes in held_, ParseOne takes one sequence at a time off the
// front, and Csi sorts control sequences into replies, mouse reports and keys, which come out as
// TerminalEvents. Feed leaves an unfinished sequence in held_ for the next call, and Flush settles
// it when nothing more comes. For output, PictureEncoder compares each picture with the one in
// previous_ and sends the changed cells as sixel or kitty graphics. The functions at the end wrap
// text or whole sequences for the terminal or tmux.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

int Number(std::string_view text, int fallback = 0) {
    // from_chars leaves value alone when it fails, so empty, non-numeric or out-of-range text
    // gives the fallback. It stops at the first character that is no digit: "12x" gives 12.
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<int> Numbers(std::string_view text) {
    std::vector<int> values;
    // An empty field counts as 0 and keeps its place: "4;;80" gives 4, 0, 80. Empty text still
    // gives one value, 0.
    for (const std::string_view part : Split(text, ';')) values.push_back(Number(part));
    return values;
}

void AppendUtf8(std::string& out, char32_t c) {
    // The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82
    // AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// xterm's modifier parameter: 1 + shift 1, alt 2, ctrl 4.
unsigned Modifiers(int parameter) {
    // Parameter 6 is 5 after the subtraction, so shift (1) and ctrl (4). Zero or a negative number
    // counts as no modifiers, and bits above ctrl are dropped.
    const int bits = parameter > 0 ? parameter - 1 : 0;
    unsigned modifiers = 0;
    if ((bits & 1) != 0) modifiers |= keymod::kShift;
    if ((bits & 2) != 0) modifiers |= keymod::kLeftAlt;
    if ((bits & 4) != 0) modifiers |= keymod::kCtrl;
    return modifiers;
}

// Event 3 is a release and 2 a repeat; anything else, including 0 for "not given", is a press.
// Only a press carries the full key, while the usage is set for all three. `events` tells whether
// the terminal will report the release itself.
void EmitKey(const PcKeyEvent& key, int event, bool events, std::vector<TerminalEvent>& out) {
    TerminalEvent e;
    e.usage = key.usage;
    if (event == 3) {
        e.kind = TerminalEvent::Kind::kKeyUp;
        out.push_back(e);
        return;
    }
    if (event == 2) {
        e.kind = TerminalEvent::Kind::kKeyRepeat;
        out.push_back(e);
        return;
    }
    e.kind = TerminalEvent::Kind::kKeyDown;
    e.key = key;
    out.push_back(e);
    // Without release reports the key would seem held down for good, so its release follows the
    // press at once.
    if (!events) {
        TerminalEvent up;
        up.kind = TerminalEvent::Kind::kKeyUp;
        up.usage = key.usage;
        out.push_back(up);
    }
}

// Builds the key behind a character. A capital becomes its lower-case symbol plus shift, while the
// text keeps the capital: 'A' gives symbol 'a', shift and text "A".
PcKeyEvent CharacterKey(char32_t c, unsigned modifiers) {
    PcKeyEvent key;
    char32_t lower = c;
    if (c >= U'A' && c <= U'Z') {
        lower = c - U'A' + U'a';
        modifiers |= keymod::kShift;
    }
    key.symbol = lower;
    key.modifiers = modifiers;
    if (lower >= U'a' && lower <= U'z') {
        key.usage = usage::kA + static_cast<int>(lower - U'a');
    } else if (lower >= U'1' && lower <= U'9') {
        // The digits 1 to 9 are consecutive usages, with 0 handled apart because it does not come
        // before 1.
        key.usage = usage::k1 + static_cast<int>(lower - U'1');
    } else if (lower == U'0') {
        key.usage = usage::k0;
    } else if (lower < 0x80) {
        // Other ASCII characters are looked up by name. Beyond ASCII the usage is left unset and
        // the symbol alone identifies the key.
        key.usage = KeyNameToUsage(std::string(1, static_cast<char>(lower)));
    }
    // With ctrl or alt held the key is a command, so it carries no text to insert.
    if ((modifiers & (keymod::kCtrl | keymod::kLeftAlt)) == 0) AppendUtf8(key.text, c);
    return key;
}

// Maps the number in "CSI number ~" to a usage, or to 0 when it is unknown. The function key
// numbers skip 16 and 22, hence the separate ranges: 18 gives kF1 + 5 + 1, which is F7.
int FunctionUsage(int number) {
    if (number >= 11 && number <= 15) return usage::kF1 + number - 11;
    if (number >= 17 && number <= 21) return usage::kF1 + 5 + number - 17;
    if (number == 23 || number == 24) return usage::kF11 + number - 23;
    switch (number) {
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
        default:
            return 0;
    }
}

// Serves both "ESC O letter" and "CSI ... letter", which share these letters. 0 means the letter
// is no key, and the callers then send no event.
int LetterUsage(char final) {
    switch (final) {
        case 'A':
            return usage::kUp;
        case 'B':
            return usage::kDown;
        case 'C':
            return usage::kRight;
        case 'D':
            return usage::kLeft;
        case 'H':
            return usage::kHome;
        case 'F':
            return usage::kEnd;
        case 'P':
            return usage::kF1;
        case 'Q':
            return usage::kF1 + 1;
        case 'R':
            return usage::kF1 + 2;
        case 'S':
            return usage::kF1 + 3;
        default:
            return 0;
    }
}

// "mods[:event]" of a key sequence.
void ModifierField(std::string_view field, unsigned& modifiers, int& event) {
    // "5:3" gives ctrl and event 3, a release. Without the second part the event is 0, which
    // EmitKey takes as a press. Split returns at least one part, so parts[0] exists even for an
    // empty field.
    const std::vector<std::string_view> parts = Split(field, ':');
    modifiers = Modifiers(Number(parts[0], 1));
    event = parts.size() > 1 ? Number(parts[1], 1) : 0;
}

}  // namespace

void TerminalInputParser::Feed(std::string_view bytes, std::vector<TerminalEvent>& out) {
    held_.append(bytes);
    while (!held_.empty()) {
        // Inside a paste nothing is parsed: the bytes are text up to the end marker, even if they
        // look like keys or sequences.
        if (pasting_) {
            static constexpr std::string_view kEnd = "\x1b[201~";
            const std::size_t end = held_.find(kEnd);
            if (end == std::string::npos) {
                // Keep what could be the start of the end marker.
                const std::size_t keep = std::min(held_.size(), kEnd.size() - 1);
                // The marker is 6 bytes, so the last 5 stay back. If "abc" is followed by the
                // marker's first 4 bytes, "ab" moves to paste_ and the other 5 bytes wait for the
                // next call.
                paste_.append(held_, 0, held_.size() - keep);
                held_.erase(0, held_.size() - keep);
                return;
            }
            paste_.append(held_, 0, end);
            held_.erase(0, end + kEnd.size());
            TerminalEvent e;
            e.kind = TerminalEvent::Kind::kPaste;
            e.text = std::move(paste_);
            paste_.clear();
            pasting_ = false;
            out.push_back(std::move(e));
            continue;
        }
        const std::size_t used = ParseOne(out);
        // 0 means the sequence is unfinished; its bytes stay in held_ and are parsed again from
        // the start once more arrive.
        if (used == 0) return;
        // Erased only after ParseOne is done, because Csi works on views into held_. If that
        // sequence opened a paste, the next turn of the loop takes the branch above.
        held_.erase(0, used);
    }
}

void TerminalInputParser::Flush(std::vector<TerminalEvent>& out) {
    // A paste may pause for any length of time, so its held bytes are kept until the end marker
    // comes.
    if (held_.empty() || pasting_) return;
    if (held_[0] == '\x1b') {
        PcKeyEvent escape;
        escape.usage = usage::kEscape;
        EmitKey(escape, 0, false, out);
        held_.erase(0, 1);
        // What followed the Escape is parsed again as ordinary input: a stalled "ESC [" becomes
        // Escape and then '['.
        Feed("", out);
    }
    // Whatever is still unfinished, such as half a UTF-8 character, is dropped so that it cannot
    // merge with later input.
    held_.clear();
}

void TerminalInputParser::Character(char32_t c, unsigned modifiers,
                                    std::vector<TerminalEvent>& out) {
    // A plain byte never tells of a release, so the press and release are sent together even when
    // events_ is on.
    EmitKey(CharacterKey(c, modifiers), 0, false, out);
}

std::size_t TerminalInputParser::ParseOne(std::vector<TerminalEvent>& out) {
    const unsigned char first = static_cast<unsigned char>(held_[0]);
    if (first == 0x1b) {
        // A lone ESC may be the key or the start of a sequence. Only time can tell, so Flush
        // decides.
        if (held_.size() < 2) return 0;
        const char kind = held_[1];
        if (kind == '[') {
            std::size_t i = 2;
            // Parameter and intermediate bytes lie in 0x20..0x3F, and the first byte outside that
            // range ends the sequence. For "ESC [ 1 ; 5 C" i stops at 5, params is "1;5", the
            // final byte is 'C' and 6 bytes are used.
            while (i < held_.size() && static_cast<unsigned char>(held_[i]) >= 0x20 &&
                   static_cast<unsigned char>(held_[i]) <= 0x3F) {
                ++i;
            }
            if (i >= held_.size()) return 0;
            Csi(std::string_view(held_).substr(2, i - 2), held_[i], out);
            return i + 1;
        }
        if (kind == 'O') {
            if (held_.size() < 3) return 0;
            PcKeyEvent key;
            key.usage = LetterUsage(held_[2]);
            if (key.usage != 0) EmitKey(key, 0, false, out);
            // An unknown letter is still consumed, so that it does not turn up as typed text.
            return 3;
        }
        if (kind == '_' || kind == 'P' || kind == ']') {
            std::size_t end = held_.find("\x1b\\", 2);
            std::size_t length = end == std::string::npos ? 0 : end + 2;
            if (kind == ']') {
                const std::size_t bell = held_.find('\a', 2);
                // Only an OSC string (']') may also end with BEL, and whichever terminator comes
                // first counts. The two differ in length, so length is set along with end.
                if (bell != std::string::npos && (end == std::string::npos || bell < end)) {
                    end = bell;
                    length = bell + 1;
                }
            }
            if (end == std::string::npos) return 0;
            const std::string_view body = std::string_view(held_).substr(2, end - 2);
            // Only the answer to a kitty graphics command becomes an event. Other strings are
            // consumed silently.
            if (kind == '_' && !body.empty() && body[0] == 'G') {
                TerminalEvent e;
                e.kind = TerminalEvent::Kind::kKittyGraphics;
                e.ok = body.find(";OK") != std::string_view::npos;
                out.push_back(e);
            }
            return length;
        }
        // Alt and a key.
        const unsigned char next = static_cast<unsigned char>(kind);
        if (next >= 0x20 && next < 0x7F) {
            Character(next, keymod::kLeftAlt, out);
            return 2;
        }
        // The byte after ESC is not printable, so Escape stands alone and that byte is parsed
        // next: ESC and CR give Escape and then Return.
        PcKeyEvent escape;
        escape.usage = usage::kEscape;
        EmitKey(escape, 0, false, out);
        return 1;
    }
    if (first == 0x0D || first == 0x0A || first == 0x09 || first == 0x7F || first == 0x08) {
        PcKeyEvent key;
        key.usage = first == 0x09                      ? usage::kTab
                    : (first == 0x7F || first == 0x08) ? usage::kBackspace
                                                       : usage::kReturn;
        EmitKey(key, 0, false, out);
        return 1;
    }
    if (first < 0x20) {
        if (first == 0) {
            Character(U' ', keymod::kCtrl, out);
        } else if (first <= 26) {
            // Codes 1 to 26 are Ctrl with a letter: 3 gives 'a' + 2, Ctrl+C. Codes 28 to 31 are
            // consumed without an event.
            Character(U'a' + first - 1, keymod::kCtrl, out);
        }
        return 1;
    }
    // UTF-8.
    std::size_t length = 1;
    char32_t c = first;
    // The lead byte gives the length and the top bits, and the loop below adds six bits per byte.
    // E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
    if (first >= 0xF0) {
        length = 4;
        c = first & 0x07;
    } else if (first >= 0xE0) {
        length = 3;
        c = first & 0x0F;
    } else if (first >= 0xC0) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0x80) {
        return 1;  // a stray continuation byte
    }
    // The character is split between two reads; wait for the rest.
    if (held_.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(held_[i]) & 0x3F);
    }
    Character(c, 0, out);
    return length;
}

void TerminalInputParser::Csi(std::string_view params, char final,
                              std::vector<TerminalEvent>& out) {
    const char prefix = params.empty() ? 0 : params[0];
    const bool hasPrefix = prefix == '?' || prefix == '<' || prefix == '>' || prefix == '=';
    std::string_view body = hasPrefix ? params.substr(1) : params;
    std::string_view intermediate;
    // Intermediate bytes (below 0x30) sit between the parameters and the final byte. Taking them
    // off leaves the numbers clean: "?2026;2$" becomes body "2026;2" and intermediate "$".
    while (!body.empty() && static_cast<unsigned char>(body.back()) < 0x30) {
        intermediate = body.substr(body.size() - 1);
        body.remove_suffix(1);
    }
    TerminalEvent e;
    // Replies are sorted out first, by marker and final byte together: "CSI ? ... u" is a keyboard
    // report, but "CSI ... u" is a key.
    if (prefix == '?' && final == 'c') {
        e.kind = TerminalEvent::Kind::kDeviceAttributes;
        e.values = Numbers(body);
        out.push_back(e);
        return;
    }
    if (prefix == '?' && final == 'u') {
        e.kind = TerminalEvent::Kind::kKittyKeyboard;
        e.values = Numbers(body);
        out.push_back(e);
        return;
    }
    if (prefix == '?' && final == 'S') {
        e.kind = TerminalEvent::Kind::kGraphicsAttribute;
        e.values = Numbers(body);
        out.push_back(e);
        return;
    }
    if (prefix == '?' && final == 'y' && intermediate == "$") {
        e.kind = TerminalEvent::Kind::kModeReport;
        e.values = Numbers(body);
        out.push_back(e);
        return;
    }
    if (!hasPrefix && final == 't') {
        e.kind = TerminalEvent::Kind::kWindowReport;
        e.values = Numbers(body);
        out.push_back(e);
        return;
    }
    if (prefix == '<' && (final == 'M' || final == 'm')) {
        const std::vector<int> v = Numbers(body);
        // A mouse report needs button, x and y; a shorter one is dropped. "<0;10;5" ending in 'M'
        // is a press of button 0 at column 10, row 5, and ending in 'm' its release.
        if (v.size() < 3) return;
        e.kind = TerminalEvent::Kind::kMouse;
        e.button = v[0];
        e.x = v[1];
        e.y = v[2];
        e.press = final == 'M';
        out.push_back(e);
        return;
    }
    // Any other sequence with a marker stops here, so that its final letter is not read as a key.
    if (hasPrefix) return;
    const std::vector<std::string_view> fields = Split(body, ';');
    unsigned modifiers = 0;
    int event = 0;
    if (fields.size() > 1) ModifierField(fields[1], modifiers, event);
    PcKeyEvent key;
    key.modifiers = modifiers;
    if (final == '~') {
        // Only the part before ':' is the key itself. Split returns at least one field, so
        // fields[0] exists even for a bare "CSI A".
        const int number = Number(Split(fields[0], ':')[0]);
        if (number == 200) {
            // No event yet: from here Feed gathers the text and sends it as one kPaste at the end
            // marker.
            pasting_ = true;
            return;
        }
        key.usage = FunctionUsage(number);
    } else if (final == 'u') {
        const int code = Number(Split(fields[0], ':')[0]);
        // These keys come as character codes but have no printable character, so they are mapped
        // to usages directly.
        switch (code) {
            case 13:
                key.usage = usage::kReturn;
                break;
            case 27:
                key.usage = usage::kEscape;
                break;
            case 9:
                key.usage = usage::kTab;
                break;
            case 127:
                key.usage = usage::kBackspace;
                break;
            default:
                // 57344 is U+E000, where Unicode's private use area starts. CharacterKey replaces
                // the whole key, so the modifiers are passed in again.
                if (code >= 0x20 && code < 57344) {
                    key = CharacterKey(static_cast<char32_t>(code), modifiers);
                } else {
                    return;  // modifiers and keys a PC keyboard lacks
                }
        }
    } else {
        key.usage = LetterUsage(final);
    }
    // Unknown keys are dropped. A character beyond ASCII has usage 0 but still has a symbol, so it
    // passes.
    if (key.usage == 0 && key.symbol == 0) return;
    // The release is left to the terminal only if event reports are on and the sequence has a form
    // that can carry an event type. Otherwise EmitKey adds it.
    EmitKey(key, event, events_ && (final == 'u' || fields.size() > 1 || final == '~'), out);
}

// The cell size is kept at 1 or more because Encode divides by it and steps by its height: 0 would
// divide by zero or loop forever.
PictureEncoder::PictureEncoder(Protocol protocol, int cellWidth, int cellHeight)
    : protocol_(protocol),
      cellWidth_(std::max(1, cellWidth)),
      cellHeight_(std::max(1, cellHeight)) {}

int SixelPercent(int v) {
    int best = 0;
    int bestError = 1 << 30;
    for (int p = 0; p <= 100; ++p) {
        // Tries each percentage as a terminal would round it back: 50 gives (12750 + 50) / 100 =
        // 128, an exact match for 128. Only a smaller error replaces the best, so the lower of two
        // equals wins.
        const int error = std::abs((p * 255 + 50) / 100 - v);
        if (error < bestError) {
            best = p;
            bestError = error;
        }
    }
    return best;
}

// Encodes the w x h pixels at (x0, y0) as one sixel picture. The picture is placed by text cell,
// so x0 and y0 must be multiples of the cell size, as Encode makes them.
std::string PictureEncoder::Sixel(const std::uint32_t* pixels, int width, int x0, int y0, int w,
                                  int h) const {
    std::map<std::uint32_t, int> registers;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // The top byte of a pixel is not colour and is masked off here and in the comparison
            // below; otherwise equal colours could take separate registers.
            registers.emplace(pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF, 0);
        }
    }
    std::string out;
    char buffer[64];
    // Cursor positions count cells from 1: with 10 x 20 cells, the pixel (30, 40) is row 3, column
    // 4.
    std::snprintf(buffer, sizeof buffer, "\x1b[%d;%dH\x1bP0;1;0q\"1;1;%d;%d", y0 / cellHeight_ + 1,
                  x0 / cellWidth_ + 1, w, h);
    out += buffer;
    int next = 0;
    for (auto& [rgb, index] : registers) {
        // Numbered only when all colours are known, so registers run from 0 without gaps in the
        // map's order.
        index = next++;
        std::snprintf(buffer, sizeof buffer, "#%d;2;%d;%d;%d", index,
                      SixelPercent(static_cast<int>(rgb >> 16) & 0xFF),
                      SixelPercent(static_cast<int>(rgb >> 8) & 0xFF),
                      SixelPercent(static_cast<int>(rgb) & 0xFF));
        out += buffer;
    }
    std::vector<unsigned char> bits(static_cast<std::size_t>(w));
    for (int band = y0; band < y0 + h; band += 6) {
        // The last band may have fewer than six rows; reading more would leave the rectangle.
        const int rows = std::min(6, y0 + h - band);
        bool firstColour = true;
        for (const auto& [rgb, index] : registers) {
            bool any = false;
            for (int x = 0; x < w; ++x) {
                unsigned char b = 0;
                for (int r = 0; r < rows; ++r) {
                    const std::uint32_t p =
                        pixels[static_cast<std::size_t>(band + r) * width + x0 + x] & 0xFFFFFF;
                    // Bit 0 is the top row of the band, as sixel expects.
                    if (p == rgb) b |= static_cast<unsigned char>(1u << r);
                }
                bits[static_cast<std::size_t>(x)] = b;
                any = any || b != 0;
            }
            if (!any) continue;
            // '$' goes back to the left edge of the same band, so the next colour is painted over
            // the same six rows.
            if (!firstColour) out += '$';
            firstColour = false;
            std::snprintf(buffer, sizeof buffer, "#%d", index);
            out += buffer;
            // Trailing empty columns need not be sent.
            int end = w;
            while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
            for (int x = 0; x < end;) {
                int run = 1;
                while (x + run < end && bits[static_cast<std::size_t>(x + run)] ==
                                            bits[static_cast<std::size_t>(x)]) {
                    ++run;
                }
                const char c = static_cast<char>('?' + bits[static_cast<std::size_t>(x)]);
                if (run >= 4) {
                    std::snprintf(buffer, sizeof buffer, "!%d%c", run, c);
                    out += buffer;
                } else {
                    out.append(static_cast<std::size_t>(run), c);
                }
                x += run;
            }
        }
        // No '-' after the last band, so the picture does not move down to a band it has no pixels
        // for.
        if (band + 6 < y0 + h) out += '-';
    }
    out += "\x1b\\";
    return out;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left over. One byte gives two digits and "==", two give three digits
    // and "=": "M" is "TQ==" and "Ma" is "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

std::string KittyChunks(std::string_view head, const std::string& data) {
    static constexpr std::size_t kChunk = 4096;
    std::string out;
    // The head goes only with the first chunk, and m=1 announces that more follow. 10000
    // characters go as 4096, 4096 and 1808, marked 1, 1 and 0. The test for at == 0 lets empty
    // data still send one command.
    for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        const bool last = at + kChunk >= data.size();
        out += "\x1b_G";
        if (at == 0) {
            out += head;
            out += ',';
        }
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
        if (data.empty()) break;
    }
    return out;
}

std::string RgbCompressed(const std::uint32_t* pixels, int width, int x0, int y0, int w, int h) {
    std::string rgb;
    rgb.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            rgb += static_cast<char>((p >> 16) & 0xFF);
            rgb += static_cast<char>((p >> 8) & 0xFF);
            rgb += static_cast<char>(p & 0xFF);
            // Four bytes per pixel, with full opacity, to match the f=32 that Encode puts in the
            // head.
            rgb += static_cast<char>(0xFF);
        }
    }
    // compressBound gives the largest size the result can have. compress2 then stores the real one
    // in size, and packed is cut to it.
    uLongf size = compressBound(static_cast<uLong>(rgb.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(rgb.data()), static_cast<uLong>(rgb.size()), 6);
    packed.resize(size);
    return Base64(packed);
}

}  // namespace

// Sends the whole picture or only what changed since the last call, and then remembers these
// pixels. `pixels` must hold width * height values.
std::string PictureEncoder::Encode(const std::uint32_t* pixels, int width, int height) {
    const std::size_t size = static_cast<std::size_t>(width) * height;
    std::string out;
    char head[160];
    // True on the first call, after Forget and when the number of pixels changes: there is nothing
    // to compare with, so everything is sent.
    if (previous_.size() != size) {
        previous_.assign(pixels, pixels + size);
        if (protocol_ == Protocol::kKitty) {
            // Image 1 is sent and shown at once. C=1 leaves the cursor where it is and q=2 keeps
            // the terminal from answering, so no reply mixes with the input.
            std::snprintf(head, sizeof head, "a=T,f=32,o=z,s=%d,v=%d,i=1,p=1,q=2,C=1", width,
                          height);
            return "\x1b[H" + KittyChunks(head, RgbCompressed(pixels, width, 0, 0, width, height));
        }
        // Each row of cells on its own, so that no image reaches the last line.
        for (int y = 0; y < height; y += cellHeight_) {
            out += Sixel(pixels, width, 0, y, width, std::min(cellHeight_, height - y));
        }
        return out;
    }
    // Row of cells by row of cells: the span of cells whose pixels changed.
    for (int y0 = 0; y0 < height; y0 += cellHeight_) {
        const int h = std::min(cellHeight_, height - y0);
        // These start crossed over, so the first changed pixel sets both; right stays -1 if the
        // row of cells did not change. There is one span per row, so the cells between two distant
        // changes are sent too.
        int left = width;
        int right = -1;
        for (int y = y0; y < y0 + h; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                if (pixels[row + x] != previous_[row + x]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        if (right < 0) continue;
        // Widens the span to whole cells: with 10-pixel cells, changes from 13 to 27 give x0 = 10
        // and x1 = 30. x1 is cut at the picture's width, where the last cell may be partial.
        const int x0 = left / cellWidth_ * cellWidth_;
        const int x1 = std::min(width, (right / cellWidth_ + 1) * cellWidth_);
        if (protocol_ == Protocol::kKitty) {
            // Edits frame 1 of the image already on screen, at a pixel offset, so unlike sixel it
            // needs no cursor move.
            std::snprintf(head, sizeof head, "a=f,i=1,r=1,f=32,o=z,x=%d,y=%d,s=%d,v=%d,q=2", x0, y0,
                          x1 - x0, h);
            out += KittyChunks(head, RgbCompressed(pixels, width, x0, y0, x1 - x0, h));
        } else {
            out += Sixel(pixels, width, x0, y0, x1 - x0, h);
        }
    }
    // Updated only after the loop, which compares every row with the old picture.
    previous_.assign(pixels, pixels + size);
    return out;
}

std::string PictureEncoder::Delete() const {
    return protocol_ == Protocol::kKitty ? "\x1b_Ga=d,d=I,i=1,q=2\x1b\\" : "";
}

std::string TitleSequence(std::string_view title) {
    return "\x1b]2;" + std::string(title) + "\x1b\\";
}

std::string ClipboardSequence(std::string_view text) {
    // As Base64 the text contains no control bytes, so nothing in it can end the sequence early.
    return "\x1b]52;c;" + Base64(text) + "\x1b\\";
}

std::string TmuxPassthrough(std::string_view sequence) {
    std::string out = "\x1bPtmux;";
    for (const char c : sequence) {
        // tmux turns each doubled ESC back into one. The ESC of the closing terminator below is
        // not doubled, and that is how tmux tells the end of the wrapper from a terminator inside
        // it.
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    out += "\x1b\\";
    return out;
}

}  // namespace tvq
