// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "logic/logic_support.h"

#include "device/graphics_screen.h"
#include "support/text_cells.h"

namespace tvq::testing {

// Reads drawn characters back out of screen pixels and builds the call-log strings that tests
// compare against. DecodeText calls DecodeCell once per column, so its result always has one
// character per requested cell, with a question mark for each unmatched one. The log-line builders
// share no state with the decoders.
char DecodeCell(const SoftwareScreen& screen, int row, int column, int attribute,
                std::string_view candidates) {
    for (char candidate : candidates) {
        // Candidates are tried in order and the first match wins. Ink pixels must equal the
        // attribute and all others 0, so the right glyph in another colour does not match.
        if (CellShows(row, column, static_cast<unsigned char>(candidate),
                      [&](int x, int y, bool ink) {
                          return screen.Pixel(x, y) == (ink ? attribute : 0);
                      })) {
            return candidate;
        }
    }
    return '?';
}

std::string DecodeText(const SoftwareScreen& screen, int row, int column, int length, int attribute,
                       std::string_view candidates) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += DecodeCell(screen, row, column + i, attribute, candidates);
    }
    return text;
}

std::string WriteTextLine(int row, int column, std::string_view text) {
    return "WriteText(" + std::to_string(row) + "," + std::to_string(column) + ",\"" +
           EscapeBytes(text) + "\")";
}

std::string PaletteLine(int attribute, std::int32_t color) {
    return "SetPaletteEntry(" + std::to_string(attribute) + "," + std::to_string(color) + ")";
}

std::string TextAttributeLine(int attribute) {
    return "SetTextAttribute(" + std::to_string(attribute) + ")";
}

}  // namespace tvq::testing
