#include "logic/logic_support.h"

#include "device/graphics_screen.h"
#include "device/machine/font.h"

namespace tvq::testing {

char DecodeCell(const SoftwareScreen& screen, int row, int column, int attribute,
                std::string_view candidates) {
    const int left = (column - 1) * kCellWidth;
    const int top = (row - 1) * kCellHeight;
    for (char candidate : candidates) {
        const auto& glyph = kFont8x16[static_cast<unsigned char>(candidate)];
        bool matches = true;
        for (int dy = 0; dy < kCellHeight && matches; ++dy) {
            for (int dx = 0; dx < kCellWidth && matches; ++dx) {
                const bool ink = (glyph[dy] & (0x80 >> dx)) != 0;
                matches = screen.Pixel(left + dx, top + dy) == (ink ? attribute : 0);
            }
        }
        if (matches) return candidate;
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
