// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "device/machine/pc_keys.h"
#include "device/machine/viewport.h"

namespace tvq {

// A mouse report (SGR, mode 1006; the old X10 form is read too), 0-based: text cells, or
// pixels where the terminal reports pixels (mode 1016; the host knows which it turned on).
struct TerminalMouse {
    enum class Action {
        kPress,
        kRelease,
        kMove,  // with a button held (a drag) or, under mode 1003, none
    };
    Action action = Action::kMove;
    // The button pressed or released as HostInput counts them: 1 left, 2 right, 4 middle;
    // 0 for a move.
    int buttonBit = 0;
    int x = 0;
    int y = 0;
};

// An answer to one of the host's queries (terminal_sequences.h), numbers as the terminal sent
// them.
struct TerminalReply {
    enum class Kind {
        kPrimaryAttributes,  // DA1, CSI ? 62;4;... c: values are the attributes (4: sixel)
        kKittyGraphics,      // ESC _G i=ID;OK ESC \: values {ID}, text "OK" or the error
        kGraphicsAttribute,  // XTSMGRAPHICS, CSI ? Pi;Ps;Pv... S: values {Pi, Ps, Pv...}
        kWindowReport,       // CSI Ps;a;b t: values {Ps, a, b} (4: text area, 6: cell pixels)
        kKeyboardFlags,      // kitty keyboard, CSI ? flags u: values {flags}
        kModeReport,         // DECRPM, CSI ? mode;value $ y: values {mode, value}
        kCursorPosition,     // CPR, CSI row;column R: values {row, column}
        kOsc,                // OSC n;text ST (or BEL): values {n}, text after "n;"
        kDcs,                // DCS text ST: text is everything between
    };
    Kind kind = Kind::kPrimaryAttributes;
    std::vector<int> values{};
    std::string text{};
};

// Whether a DA1 reply says the terminal draws sixel (attribute 4).
bool HasSixel(const TerminalReply& reply);

// One thing the terminal said.
struct TerminalEvent {
    enum class Kind {
        kKeyDown,    // key: a press, for HostInput::KeyDown
        kKeyRepeat,  // the terminal's own repeat of a held key (HostInput::HostRepeat)
        kKeyUp,      // key.usage let go (HostInput::KeyUp)
        kText,       // text typed with no key to name (a character beyond ASCII), UTF-8
        kPaste,      // bracketed paste: the whole text, never keys
        kMouse,
        kFocusIn,   // mode 1004
        kFocusOut,  // the terminal lost the keyboard: HostInput::FocusLost
        kReply,
    };
    Kind kind = Kind::kKeyDown;
    PcKeyEvent key{};
    std::string text{};
    TerminalMouse mouse{};
    TerminalReply reply{};
};

// Reads the bytes a terminal sends, in whatever pieces they arrive, into events. Pure.
//
// Keys come as the machine's keyboard takes them (PcKeyEvent: the US keyboard's physical key,
// its unshifted symbol, the modifiers and, for a key that types a character without Ctrl or
// Alt, that character as its text): the bytes of ordinary keys (letters in either case, digits,
// ASCII punctuation; Ctrl+letter as bytes 1..26, so Ctrl+C is byte 3; Enter 13, Tab 9,
// Backspace 127 or 8), ESC + a key as Alt with it, and the escape sequences of cursor, editing
// and function keys in the forms xterm, VT220, rxvt, the Linux console and kitty send them
// (CSI A..D and SS3 A..D; CSI n~; CSI 1;m P, SS3 m P and CSI 11;m ~ for a modified F1; CSI
// 27;m;c~ and CSI c;m u for modified ordinary keys). Each such key is a press and a release at
// once (kKeyDown then kKeyUp), unless SetKeyReleases(true): then a key's escape sequence is
// a press alone, and the terminal's own repeats and releases follow (the kitty keyboard
// protocol with event types, CSI code;mods:event u and the legacy forms with :event).
//
// A lone ESC is ambiguous until the next byte: EscapePending() says so, and the host calls
// FlushEscape() when no byte follows within kEscapeTimeout_ms. It gives Escape (Alt+Escape
// for ESC ESC), or Alt with the key of the one byte after ESC that would start a longer
// sequence ([, O, P, ], _, ^, X: Alt+[ and Alt+Shift+O ...). Any other incomplete sequence
// just waits for its end.
// Bracketed paste (CSI 200~ ... CSI 201~) comes out as one kPaste event whatever it holds.
// Replies to queries come out as kReply; every other sequence (and a malformed one) is
// swallowed whole, never read as keys.
class TerminalInput {
public:
    static constexpr int kEscapeTimeout_ms = 50;
    // The longest paste kept (the rest of it is dropped), and the longest string sequence
    // (OSC, DCS, APC) read; a longer one is dropped up to its end.
    static constexpr std::size_t kMostPasteBytes = 1 << 20;
    static constexpr std::size_t kMostStringBytes = 1 << 16;

    void Feed(std::string_view bytes, std::vector<TerminalEvent>& out);
    bool EscapePending() const;
    void FlushEscape(std::vector<TerminalEvent>& out);
    // Whether key sequences are presses alone, with their repeats and releases reported by
    // the terminal (the kitty keyboard protocol with flag 2 is on).
    void SetKeyReleases(bool on) { keyReleases_ = on; }
    bool KeyReleases() const { return keyReleases_; }

private:
    enum class Parse {
        kIncomplete,
        kDone,
    };
    Parse ParseAt(std::size_t at, std::size_t& used, std::vector<TerminalEvent>& out);
    Parse ParseEscape(std::size_t at, std::size_t& used, std::vector<TerminalEvent>& out,
                      unsigned extraModifiers);
    Parse ParseString(std::size_t at, std::size_t& used, std::vector<TerminalEvent>& out);
    void FeedPaste(std::vector<TerminalEvent>& out);
    void SkipDropped();

    std::string pending_{};
    // How far an incomplete string sequence at the start of pending_ was read.
    std::size_t resumeOffset_ = 0;
    bool keyReleases_ = false;
    bool inPaste_ = false;
    std::string paste_{};
    // Inside an over-long string sequence: bytes are dropped up to its terminator.
    bool dropping_ = false;
    bool droppingOsc_ = false;
};

// The screen pixel under a mouse report: a pixel report as that pixel, a cell report at the
// cell's centre, mapped through PictureToScreen to the picture at `picture` (FitPicture's
// place) in the terminal's pixel area of `width_px` x `height_px`, cells `cellWidth_px` x
// `cellHeight_px`. Outside the picture it is the nearest screen pixel.
struct TerminalPointerGeometry {
    int width_px = 0;
    int height_px = 0;
    int cellWidth_px = 1;
    int cellHeight_px = 1;
    PixelRect picture{};
    bool pixelReports = false;  // mode 1016 is on
};
ScreenPoint TerminalMouseToScreen(const TerminalMouse& mouse,
                                  const TerminalPointerGeometry& geometry);

}  // namespace tvq
