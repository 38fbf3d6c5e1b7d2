// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/machine/software_screen.h"

namespace tvq {

// Writes a width x height frame of 0xAARRGGBB pixels, row-major, as an RGB PNG (alpha
// dropped). Returns false on failure.
bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const std::string& path);

// Writes the screen as an RGB PNG through its current palette. Returns false on failure.
bool WriteScreenPng(const SoftwareScreen& screen, const std::string& path);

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

}  // namespace tvq
