// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// A minimal stand-in for the terminal's byte codecs (picture encoders, input parser, the
// escape sequences), so the host builds and runs until the full ones take its place.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/machine/pc_keys.h"

namespace tvq {

// One thing the terminal said.
struct TerminalEvent {
    enum class Kind {
        kKeyDown,
        kKeyRepeat,
        kKeyUp,
        kMouse,
        kPaste,
        kDeviceAttributes,   // DA1: values are its attributes
        kKittyGraphics,      // the graphics query's answer: ok
        kGraphicsAttribute,  // XTSMGRAPHICS: values item, status, value...
        kWindowReport,       // CSI 4/6/8 ; a ; b t: values kind, height, width
        kKittyKeyboard,      // CSI ? flags u
        kModeReport,         // DECRQM: values mode, state
    };
    Kind kind = Kind::kKeyDown;
    PcKeyEvent key{};
    int usage = 0;  // kKeyUp, kKeyRepeat
    // kMouse: SGR button code (bits 0-1 button, 32 motion, 64 wheel), 1-based x, y.
    int button = 0;
    int x = 0;
    int y = 0;
    bool press = false;
    std::string text{};  // kPaste
    std::vector<int> values{};
    bool ok = false;
};

class TerminalInputParser {
public:
    void Feed(std::string_view bytes, std::vector<TerminalEvent>& out);
    // No more bytes came for a while: a lone Escape is the key.
    void Flush(std::vector<TerminalEvent>& out);
    bool Pending() const { return !held_.empty() && !pasting_; }
    // The kitty keyboard protocol reports event types: a key's press comes alone, its release
    // later.
    void SetKeyEvents(bool on) { events_ = on; }

private:
    // Parses one whole sequence at the start of held_; returns its length, or 0 when it is
    // not complete yet.
    std::size_t ParseOne(std::vector<TerminalEvent>& out);
    void Csi(std::string_view params, char final, std::vector<TerminalEvent>& out);
    void Character(char32_t c, unsigned modifiers, std::vector<TerminalEvent>& out);
    std::string held_{};
    bool events_ = false;
    bool pasting_ = false;
    std::string paste_{};
};

class PictureEncoder {
public:
    enum class Protocol { kSixel, kKitty };
    PictureEncoder(Protocol protocol, int cellWidth, int cellHeight);
    // Everything is sent again next time (the screen was cleared).
    void Forget() { previous_.clear(); }
    // The bytes that bring the terminal from the frame last encoded to `pixels` (width x
    // height 0xXXRRGGBB, drawn from the screen's top-left cell).
    std::string Encode(const std::uint32_t* pixels, int width, int height);
    // Deletes the images this encoder made (kitty); empty for sixel.
    std::string Delete() const;

private:
    std::string Sixel(const std::uint32_t* pixels, int width, int x0, int y0, int w, int h) const;
    std::string Kitty(const std::uint32_t* pixels, int width, int height) const;
    Protocol protocol_;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    std::vector<std::uint32_t> previous_{};
};

// The sixel percentage (0..100) whose 8-bit value, as a terminal computes it, is nearest `v`.
int SixelPercent(int v);
std::string Base64(std::string_view bytes);
std::string TitleSequence(std::string_view title);     // OSC 2
std::string ClipboardSequence(std::string_view text);  // OSC 52
// Wraps a sequence for tmux's passthrough (ESC doubled inside DCS tmux; ... ST).
std::string TmuxPassthrough(std::string_view sequence);

}  // namespace tvq
