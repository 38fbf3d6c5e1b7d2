// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "device/graphics_screen.h"
#include "device/machine/program_name.h"
#include "device/screen_layout.h"

namespace tvq {

class SoftwareScreen;

// What a person sees on the screen, read by the machine from its own screen memory and
// palette (the program never reads anything back). Every host shows what it derives from this
// one reading: the window's title, the clipboard's text, the page's line, swatch and names.
struct ScreenReading {
    // The program has programmed the mix since the graphics mode was set. Before, the screen
    // shows no mix yet: the rest stays zero and nothing is marked.
    bool mixShown = false;
    // ATTR_MIX's palette entry: the swatch and the diagram.
    PaletteColor mix = 0;
    // Each meter's level (0..63, blue, green, red), from its bar's palette entry: what the
    // readout prints.
    std::array<int, kMeterCount> levels{};
    // The meter whose caption is drawn in ATTR_SELECTED, when exactly one is.
    std::optional<Meter> marked{};

    int Level(Meter meter) const { return levels[static_cast<std::size_t>(meter)]; }
    bool operator==(const ScreenReading&) const = default;
};

// The screen as it stands; `mixShown` says whether the program has programmed ATTR_MIX since
// the mode was set (the machine keeps that, the screen cannot show it).
ScreenReading ReadScreen(const SoftwareScreen& screen, bool mixShown);

// A level as the readout shows it: two upper-case hexadecimal digits, "00".."3F".
std::string LevelHex(int level);

// The mix as the presenter shows it, "#RRGGBB" in upper case (each 6-bit level to 8 bits with
// Level6To8).
std::string MixHex(const ScreenReading& reading);

// The window's title before the mix is shown.
inline constexpr std::string_view kWindowTitle = kProgramName;
// "telvardiquosmena — #RRGGBB" (an em dash between spaces) once the mix is shown.
std::string WindowTitle(const ScreenReading& reading);

// "blue", "green", "red": how the page names a meter.
const char* MeterName(Meter meter);

}  // namespace tvq
