// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace tvq {

// The window's icon: the program's own meters and swatch at the icon's mix, drawn at build
// time by tools/icongen (as the desktop icons are), at each size a task bar or a window
// switcher may ask for, so that none of them scales it: 0xAARRGGBB, row-major, the sizes one
// after another in this order.
constexpr int kWindowIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr std::size_t kWindowIconPixels = [] {
    std::size_t total = 0;
    for (const int size : kWindowIconSizes) total += static_cast<std::size_t>(size) * size;
    return total;
}();
extern const std::uint32_t kWindowIconArgb[kWindowIconPixels];

// The icon of one size (one of kWindowIconSizes) within kWindowIconArgb, or null.
constexpr const std::uint32_t* WindowIcon(int size) {
    std::size_t offset = 0;
    for (const int s : kWindowIconSizes) {
        if (s == size) return kWindowIconArgb + offset;
        offset += static_cast<std::size_t>(s) * s;
    }
    return nullptr;
}

}  // namespace tvq
