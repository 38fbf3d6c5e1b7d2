// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/pointer_sprite.h"
#include "device/png/png_file.h"

namespace tvq::testing {

// The desktop's start-up picture (tests/golden/startup_screen.png) with the driver's arrow
// where the pointer starts, as 0xRRGGBB pixels: what a terminal shows at start.
inline std::vector<std::uint32_t> GoldenWithArrow() {
    ArgbImage golden;
    std::string error;
    EXPECT_TRUE(ReadArgbPng(std::string(TVQ_SOURCE_DIR) + "/tests/golden/startup_screen.png",
                            golden, error))
        << error;
    golden.pixels.resize(std::size_t{kScreenWidth} * kScreenHeight);
    CompositePointer(golden.pixels.data(), kScreenWidth, kScreenHeight, kScreenWidth,
                     kScreenWidth / 2, kScreenHeight / 2);
    for (std::uint32_t& p : golden.pixels) p &= 0xFFFFFF;
    return golden.pixels;
}

}  // namespace tvq::testing
