// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/machine/viewport.h"
#include "device/terminal/terminal_frame.h"

namespace tvq {

// The kitty graphics protocol's commands (APC G ... ST). Pure.

// The most base64 bytes one command carries; a longer picture goes in chunks (m=1 ... m=0).
constexpr std::size_t kKittyChunkBytes = 4096;

// Deletes every image on the screen and frees its data (a=d,d=A), asking for no reply: the
// terminal's restore sends it on every way out.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// Whether this build can send zlib-compressed pictures (o=z).
bool KittyCompressionAvailable();

struct KittyPlacement {
    std::uint32_t id = 1;  // i=: the image's number, 1 and up, to delete it by
    int z = 0;             // z=: a later piece goes above the earlier ones
    // X=, Y=: where in the cursor's cell the picture's top-left goes, 0 .. cell size - 1.
    int offsetX_px = 0;
    int offsetY_px = 0;
    bool compress = false;  // o=z, where KittyCompressionAvailable()
};

// Appends the commands that transmit `rect` of the frame as 24-bit RGB (f=24) and place it
// at the text cursor, at once (a=T), leaving the cursor where it is (C=1) and asking for no
// reply (q=2).
void AppendKittyImage(std::string& out, const TerminalFrame& frame, const PixelRect& rect,
                      const KittyPlacement& placement);

// Deletes image `id` and frees its data (a=d,d=I).
std::string KittyDeleteImage(std::uint32_t id);

// The query that asks whether the terminal takes kitty pictures: a 1 x 1 picture the
// terminal checks and answers (ESC _G i=id;OK ESC \), without showing it (a=q).
std::string KittyQuery(std::uint32_t id);

}  // namespace tvq
