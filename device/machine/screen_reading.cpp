// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/screen_reading.h"

#include <cstddef>
#include <cstdint>

#include "device/hex_text.h"
#include "device/machine/software_screen.h"

namespace tvq {

namespace {

// Whether any pixel of the caption's cells is in ATTR_SELECTED.
bool CaptionMarked(const SoftwareScreen& screen, const MeterPlace& place) {
    // Caption columns and rows count from 1, pixels from 0, hence the subtraction.
    const int left = (place.captionColumn - 1) * kCellWidth;
    const int right = left + static_cast<int>(place.caption.size()) * kCellWidth;
    const int top = (kCaptionRow - 1) * kCellHeight;
    for (int y = top; y < top + kCellHeight; ++y) {
        for (int x = left; x < right; ++x) {
            // One pixel is enough, because the glyphs cover only part of their cells.
            if (screen.Pixel(x, y) == ATTR_SELECTED) return true;
        }
    }
    return false;
}

}  // namespace

ScreenReading ReadScreen(const SoftwareScreen& screen, bool mixShown) {
    ScreenReading reading;
    if (!mixShown) return reading;
    reading.mixShown = true;
    reading.mix = screen.PaletteEntry(ATTR_MIX);
    // Each bar's entry is read for its own colour component only. The order must follow Meter's
    // values, since Level() uses them as the index.
    reading.levels = {PaletteBlue(screen.PaletteEntry(ATTR_BLUE_BAR)),
                      PaletteGreen(screen.PaletteEntry(ATTR_GREEN_BAR)),
                      PaletteRed(screen.PaletteEntry(ATTR_RED_BAR))};
    // While the program rewrites the captions two may stand marked for a moment: then none is.
    int markedCount = 0;
    for (std::size_t meter = 0; meter < kMeterPlaces.size(); ++meter) {
        if (!CaptionMarked(screen, kMeterPlaces[meter])) continue;
        ++markedCount;
        // The table index becomes the Meter, so kMeterPlaces must keep the same order too.
        reading.marked = static_cast<Meter>(meter);
    }
    // With two marked captions the loop has left the last one here, so it must be cleared.
    if (markedCount != 1) reading.marked.reset();
    return reading;
}

std::string LevelHex(int level) {
    // Padded to two digits: level 10 gives "0A", level 63 gives "3F".
    return HexDigits(static_cast<std::uint32_t>(level), 2);
}

std::string MixHex(const ScreenReading& reading) {
    // Six digits cover red, green and blue and leave out the alpha byte.
    return "#" + HexDigits(PaletteColorToArgb(reading.mix), 6);
}

std::string WindowTitle(const ScreenReading& reading) {
    if (!reading.mixShown) return std::string(kWindowTitle);
    return std::string(kWindowTitle) + " \u2014 " + MixHex(reading);
}

const char* MeterName(Meter meter) {
    switch (meter) {
        case Meter::kBlue:
            return "blue";
        case Meter::kGreen:
            return "green";
        case Meter::kRed:
            return "red";
    }
    // Reached only for a value outside the three meters; callers still get a valid, empty string.
    return "";
}

}  // namespace tvq
