// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/terminal_sequences.h"

#include <algorithm>
#include <vector>

#include "device/machine/cp437_text.h"
#include "device/terminal/base64.h"
#include "device/terminal/kitty_graphics.h"

namespace tvq {

namespace {

// The private modes the setup turns on, in order (restore turns them off in reverse).
std::vector<int> PrivateModes(const TerminalModes& modes) {
    std::vector<int> list = {1049, 25, 1000, 1002, 1003, 1006};
    if (modes.pixelMouse) list.push_back(1016);
    list.push_back(2004);
    list.push_back(1004);
    return list;
}

void AppendMode(std::string& out, int mode, bool on) {
    out += "\x1b[?";
    out += std::to_string(mode);
    // The cursor's mode is the one the setup turns off.
    out.push_back((mode == 25) != on ? 'h' : 'l');
}

}  // namespace

std::string TerminalSetup(const TerminalModes& modes) {
    std::string out;
    for (const int mode : PrivateModes(modes)) AppendMode(out, mode, true);
    if (modes.kittyKeyboard) out += "\x1b[>" + std::to_string(kKittyKeyboardFlags) + "u";
    return out;
}

std::string TerminalRestore(const TerminalModes& modes) {
    std::string out;
    // The images live on the alternate screen: deleted before it goes.
    if (modes.kittyGraphics) out += kKittyDeleteAll;
    if (modes.kittyKeyboard) out += "\x1b[<u";
    const std::vector<int> list = PrivateModes(modes);
    for (auto mode = list.rbegin(); mode != list.rend(); ++mode) {
        if (*mode == 25) out += "\x1b[0m";  // the attributes, before the cursor shows
        AppendMode(out, *mode, false);
    }
    return out;
}

std::string TitleSequence(std::string_view utf8) {
    std::string title;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t c = NextCodePoint(utf8, i);
        if (i == start) ++i;  // never stuck
        if (c == kNoCodePoint || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        if (title.size() + (i - start) > kMostTitleBytes) break;
        title.append(utf8.substr(start, i - start));
    }
    return "\x1b]2;" + title + "\x1b\\";
}

std::string ClipboardSequence(std::string_view text) {
    return "\x1b]52;c;" + Base64Encode(text) + "\x1b\\";
}

std::string CapabilityQueries() {
    std::string out;
    out += KittyQuery(kKittyQueryId);
    out += kQueryKittyKeyboard;
    out += kQueryColourRegisters;
    out += kQuerySixelGeometry;
    out += kQueryTextAreaPixels;
    out += kQueryCellPixels;
    out += kQueryPixelMouse;
    out += kQueryPrimaryAttributes;
    return out;
}

std::string TmuxPassthrough(std::string_view sequence) {
    std::string out = "\x1bPtmux;";
    for (const char c : sequence) {
        if (c == '\x1b') out.push_back('\x1b');
        out.push_back(c);
    }
    out += "\x1b\\";
    return out;
}

}  // namespace tvq
