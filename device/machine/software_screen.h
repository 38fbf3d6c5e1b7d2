// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/pixel_order.h"

namespace tvq {

// The standard 16-colour palette of the 640 x 480 x 16 mode, in 6-bit levels.
extern const std::array<PaletteColor, kAttributeCount> kDefaultPalette;

// 6-bit palette level (0..63) to 8-bit (0..255), rounded: 0, 21, 42, 63 -> 0, 85, 170, 255.
constexpr std::uint8_t Level6To8(int level) {
    return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}
// A PaletteColor as 0xAARRGGBB with alpha 0xFF.
std::uint32_t PaletteColorToArgb(PaletteColor color);

// The machine's screen memory: 640 x 480 attributes, 16 palette registers and the text
// attribute, with the drawing primitives. Plain C++, no host dependencies; MachineScreen, and
// so every host and the headless test machine, draws through it.
class SoftwareScreen {
public:
    SoftwareScreen();

    // Every pixel to attribute 0, palette to kDefaultPalette, text attribute 15.
    void Reset();
    void Clear();  // every pixel to attribute 0; palette untouched

    void SetPaletteEntry(int attribute, PaletteColor color);
    void SetTextAttribute(int attribute) { textAttribute_ = attribute & 0x0F; }
    void WriteText(int row, int column, std::string_view text);
    void DrawLine(int x1, int y1, int x2, int y2, int attribute);
    void DrawBox(int x1, int y1, int x2, int y2, int attribute);
    void FillBox(int x1, int y1, int x2, int y2, int attribute);
    void BorderFill(int x, int y, int paintAttribute, int borderAttribute);

    // Writes outside the screen are ignored.
    void SetPixel(int x, int y, int attribute);
    int Pixel(int x, int y) const;  // 0 outside the screen

    int TextAttribute() const { return textAttribute_; }
    PaletteColor PaletteEntry(int attribute) const { return palette_[attribute & 0x0F]; }
    const std::array<PaletteColor, kAttributeCount>& Palette() const { return palette_; }
    const std::uint8_t* Pixels() const { return pixels_.data(); }  // row-major, 640 per row

    // Bumped on every change of pixels or palette; a presenter compares them to skip work.
    std::uint64_t PixelGeneration() const { return pixelGeneration_; }
    std::uint64_t PaletteGeneration() const { return paletteGeneration_; }

    // Converts the whole screen to 0xAARRGGBB (or, with PixelOrder::kAbgr, 0xAABBGGRR)
    // through the current palette. `pitchPixels` is the destination's row length in pixels.
    void ConvertToArgb(std::uint32_t* destination, int pitchPixels,
                       PixelOrder order = PixelOrder::kArgb) const;

private:
    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
    std::array<PaletteColor, kAttributeCount> palette_{};
    int textAttribute_ = 15;
    std::uint64_t pixelGeneration_ = 0;
    std::uint64_t paletteGeneration_ = 0;

    // BorderFill's working memory, kept between calls so that a fill allocates nothing.
    struct FillSeed {
        int x = 0;
        int y = 0;
    };
    // The number of the fill that painted each pixel: a fill stops at its own pixels without
    // a mask of the whole screen made first (15 fills draw the start-up's colour diagram).
    std::vector<std::uint8_t> fillPainted_{};
    std::uint8_t fillNumber_ = 0;
    std::vector<FillSeed> fillStack_{};
};

}  // namespace tvq
