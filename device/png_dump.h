#pragma once

#include <string>

#include "device/software_screen.h"

namespace tvq {

// Writes the screen as an RGB PNG through its current palette. Returns false on failure.
bool WriteScreenPng(const SoftwareScreen& screen, const std::string& path);

// Writes a 640 x 480 attribute buffer as a PNG through the given palette.
bool WriteAttributesPng(const std::uint8_t* attributes,
                        const std::array<PaletteColor, kAttributeCount>& palette,
                        const std::string& path);

}  // namespace tvq
