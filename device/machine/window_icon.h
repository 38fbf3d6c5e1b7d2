// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// The window's icon: the program's own meters and swatch at the icon's mix, drawn at build
// time by tools/icongen (as the desktop icons are), 0xAARRGGBB, row-major.
constexpr int kWindowIconSize = 64;
extern const std::uint32_t kWindowIconArgb[kWindowIconSize * kWindowIconSize];

}  // namespace tvq
