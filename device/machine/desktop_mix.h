// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "device/graphics_screen.h"
#include "device/machine/program_name.h"

namespace tvq {

// What the host adds for the desktop: the mixed colour in the window's title and on the
// clipboard, as the desktop shows it (each 6-bit level to 8 bits with Level6To8, the
// presenter's rounding).

// The window's title before the mix is first programmed.
inline constexpr std::string_view kWindowTitle = kProgramName;

// "#RRGGBB", upper-case hexadecimal.
std::string MixColorHex(PaletteColor mix);

// "telvardiquosmena — #RRGGBB" (an em dash between spaces).
std::string MixWindowTitle(PaletteColor mix);

}  // namespace tvq
