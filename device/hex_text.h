// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Beside screen_layout.h: the hexadecimal digits the readout, the line and the title write.
// Written out here rather than by printf, which would bring the whole of printf into the page.

#include <cstdint>
#include <string>

namespace tvq {

// The low `digits` hexadecimal digits of `value`, upper case, leading zeros kept.
inline std::string HexDigits(std::uint32_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xFu];
    }
    return text;
}

}  // namespace tvq
