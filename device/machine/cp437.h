// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace tvq {

// The character of each code page 437 byte, as Unicode. 0x00 has no character (U+0000).
// Shared by the font generator (which picks glyphs by it) and the keyboard (which maps typed
// text back to bytes).
extern const std::array<char32_t, 256> kCp437ToUnicode;

}  // namespace tvq
