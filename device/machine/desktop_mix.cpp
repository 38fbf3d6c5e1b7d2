// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/desktop_mix.h"

#include <cstdint>

#include "device/machine/software_screen.h"

namespace tvq {

std::string MixColorHex(PaletteColor mix) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint32_t rgb = PaletteColorToArgb(mix) & 0xFFFFFFu;
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) text.push_back(kDigits[(rgb >> shift) & 0xFu]);
    return text;
}

std::string MixWindowTitle(PaletteColor mix) {
    return std::string(kWindowTitle) + " \u2014 " + MixColorHex(mix);
}

}  // namespace tvq
