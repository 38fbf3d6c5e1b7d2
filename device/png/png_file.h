// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/machine/software_screen.h"

namespace tvq {

// PNG files over zlib alone, for every build that writes or reads a picture (the tests, the
// tools, the headless host): the few forms those need. Writers return false on failure and
// leave no partial file behind; the output depends on the pixels alone.

// Writes a width x height frame of 0xAARRGGBB pixels, row-major, as an RGB PNG (alpha
// dropped).
bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const std::string& path);

// Writes the screen as an RGB PNG through its current palette.
bool WriteScreenPng(const SoftwareScreen& screen, const std::string& path);

// Writes width x height indexes (row-major, one a byte) as an indexed PNG whose palette is
// `palette` (0x..RRGGBB each, at most 256): 4 bits a pixel for at most 16 colours, else 8.
bool WriteIndexedPng(const std::uint8_t* indexes, int width, int height,
                     const std::vector<std::uint32_t>& palette, const std::string& path);

// Writes a 640 x 480 attribute buffer as a PNG through the given palette: a 4-bit indexed
// image whose index is the attribute, so it can be both viewed and read back exactly.
bool WriteAttributesPng(const std::uint8_t* attributes,
                        const std::array<PaletteColor, kAttributeCount>& palette,
                        const std::string& path);

// Reads back a 640 x 480 indexed PNG (such as WriteAttributesPng writes): `attributes` gets
// the 640 * 480 indexes, row-major. Returns false, with the reason in `error`, when the file
// is missing, unreadable, of another size or not indexed.
bool ReadAttributesPng(const std::string& path, std::vector<std::uint8_t>& attributes,
                       std::string& error);

// A picture read whole: width x height pixels as 0xAARRGGBB, row-major.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels{};
};

// Reads an 8-bit grey, RGB, grey-alpha or RGBA PNG, or an indexed one of any depth (without
// interlacing), as ARGB (opaque where the file has no alpha). Returns false, with the reason
// in `error`, for anything else.
bool ReadArgbPng(const std::string& path, ArgbImage& image, std::string& error);

}  // namespace tvq
