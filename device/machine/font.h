// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace tvq {

// The standard 8 x 16 code page 437 font, compiled in at build time: 256 glyphs of 16 rows,
// one byte a row, most significant bit leftmost.
extern const std::array<std::array<std::uint8_t, 16>, 256> kFont8x16;

}  // namespace tvq
