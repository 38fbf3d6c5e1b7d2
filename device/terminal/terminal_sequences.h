// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tvq {

// What the terminal host writes besides the picture, each in one place. Pure.

// The kitty keyboard protocol's flags the host pushes: disambiguate (1), report event types
// (2: presses, repeats and releases), report alternate keys (4: the US keyboard's key),
// report all keys as escape codes (8: letters too, so each has its release) and report
// associated text (16: what the key types on the user's layout).
constexpr int kKittyKeyboardFlags = 0b11111;

// The modes the host turns on beyond the ones it always does.
struct TerminalModes {
    bool kittyKeyboard = false;  // push kKittyKeyboardFlags (CSI > flags u), pop on restore
    bool pixelMouse = false;     // mouse reports in pixels (mode 1016)
    bool kittyGraphics = false;  // restore deletes every kitty image first
};

// Setup: the alternate screen (1049), the cursor hidden (25), mouse reports of presses,
// drags and moves (1000, 1002, 1003) in SGR form (1006), bracketed paste (2004), focus
// reports (1004), then what `modes` asks for. Restore undoes exactly that, in the reverse
// order, and resets the character attributes; sent on every way out, it is harmless when
// the setup was sent only in part.
std::string TerminalSetup(const TerminalModes& modes);
std::string TerminalRestore(const TerminalModes& modes);

// Clears the screen to black (direct-colour background, then erase), cursor home: under the
// picture and around it.
constexpr std::string_view kClearToBlack = "\x1b[48;2;0;0;0m\x1b[2J\x1b[H";

// The window title, OSC 2: `utf8` with every control character (C0, DEL, C1) and every
// malformed byte left out, so nothing in it can end the sequence early; at most
// kMostTitleBytes of it.
constexpr std::size_t kMostTitleBytes = 256;
std::string TitleSequence(std::string_view utf8);
// Puts `text` on the clipboard: OSC 52 ; c ; base64 ST.
std::string ClipboardSequence(std::string_view text);
// The beep: the terminal's bell.
constexpr std::string_view kBell = "\a";

// The capability queries, each answered by a TerminalReply (terminal_input.h).
constexpr std::string_view kQueryPrimaryAttributes = "\x1b[c";      // DA1
constexpr std::string_view kQueryKittyKeyboard = "\x1b[?u";         // CSI ? flags u
constexpr std::string_view kQueryColourRegisters = "\x1b[?1;1;0S";  // XTSMGRAPHICS
constexpr std::string_view kQuerySixelGeometry = "\x1b[?2;1;0S";
constexpr std::string_view kQueryTextAreaPixels = "\x1b[14t";  // CSI 4;H;W t
constexpr std::string_view kQueryCellPixels = "\x1b[16t";      // CSI 6;h;w t
constexpr std::string_view kQueryPixelMouse = "\x1b[?1016$p";  // DECRQM: CSI ? 1016;N $ y
// The image number of the kitty graphics query (KittyQuery) in CapabilityQueries.
constexpr unsigned kKittyQueryId = 31;
// Every query above and the kitty graphics query, DA1 last: every terminal answers DA1, and
// answers in order, so once its answer is in, a query not yet answered never will be.
std::string CapabilityQueries();

// A sequence wrapped for tmux to pass to the terminal outside it (tmux 3.3 and later, with
// allow-passthrough on): DCS tmux; with every ESC doubled, ST.
std::string TmuxPassthrough(std::string_view sequence);

}  // namespace tvq
