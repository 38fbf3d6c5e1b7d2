// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "support/picture.h"

#include "device/png/png_file.h"

namespace tvq {

bool Picture::WritePng(const std::string& path) const {
    return WriteArgbPng(rgb.data(), width, height, path);
}

}  // namespace tvq
