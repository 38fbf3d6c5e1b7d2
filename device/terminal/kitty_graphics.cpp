// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/kitty_graphics.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "device/terminal/base64.h"

#if defined(TVQ_TERMINAL_ZLIB)
#include <zlib.h>
#endif

namespace tvq {

namespace {

// The zlib stream of `data`; empty when it cannot be made.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& data) {
#if defined(TVQ_TERMINAL_ZLIB)
    // compressBound is the worst case for this input. compress2 takes `size` as the room available
    // and sets it to the bytes written, hence the resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
#else
    static_cast<void>(data);
    return {};
#endif
}

}  // namespace

bool KittyCompressionAvailable() {
#if defined(TVQ_TERMINAL_ZLIB)
    return true;
#else
    return false;
#endif
}

void AppendKittyImage(std::string& out, const TerminalFrame& frame, const PixelRect& rect,
                      const KittyPlacement& placement) {
    // Nothing is sent for an empty rectangle; from here on there is at least one pixel, so the
    // payload is never empty.
    if (rect.w <= 0 || rect.h <= 0) return;
    std::vector<std::uint8_t> rgb;
    // The cast comes first so that the product is not computed in int; a full 640 x 480 picture
    // takes 921,600 bytes.
    rgb.reserve(static_cast<std::size_t>(rect.w) * rect.h * 3);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            const std::uint32_t c = frame.Rgb(x, y);
            // The casts keep the low byte of each shift: 0x123456 gives 12, 34, 56 in hex, the
            // byte order f=24 expects.
            rgb.push_back(static_cast<std::uint8_t>(c >> 16));
            rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            rgb.push_back(static_cast<std::uint8_t>(c));
        }
    }
    // Follows what was really done, not what was asked: if compression is unavailable or fails,
    // the raw pixels go out and the o=z key must be missing.
    bool compressed = false;
    if (placement.compress) {
        std::vector<std::uint8_t> packed = Compressed(rgb);
        if (!packed.empty()) {
            rgb = std::move(packed);
            compressed = true;
        }
    }
    std::string payload;
    AppendBase64(payload, rgb.data(), rgb.size());

    std::string keys = "a=T,f=24,s=" + std::to_string(rect.w) + ",v=" + std::to_string(rect.h) +
                       ",i=" + std::to_string(placement.id);
    // Zero is the protocol's default for these keys, so they are left out then.
    if (placement.offsetX_px > 0) keys += ",X=" + std::to_string(placement.offsetX_px);
    if (placement.offsetY_px > 0) keys += ",Y=" + std::to_string(placement.offsetY_px);
    if (placement.z != 0) keys += ",z=" + std::to_string(placement.z);
    if (compressed) keys += ",o=z";
    keys += ",C=1,q=2";
    // Every chunk but the last says m=1; the later ones carry only m= (and q=).
    std::size_t at = 0;
    // A payload of 10,000 characters goes as 4096 with the full keys, 4096 with m=1 and 1808 with
    // m=0; one of exactly 4096 needs a single command without m=. As 4096 is a multiple of 4, no
    // chunk splits a base64 group, which the protocol requires.
    do {
        const std::size_t n = std::min(kKittyChunkBytes, payload.size() - at);
        const bool more = at + n < payload.size();
        out += "\x1b_G";
        if (at == 0) {
            out += keys;
            if (more) out += ",m=1";
        } else {
            out += more ? "m=1,q=2" : "m=0,q=2";
        }
        out.push_back(';');
        out.append(payload, at, n);
        out += "\x1b\\";
        // `n` is at least 1 while payload remains, so the loop ends; `at` above 0 also marks the
        // commands that leave out the keys.
        at += n;
    } while (at < payload.size());
}

std::string KittyDeleteImage(std::uint32_t id) {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

// No q= here, unlike the other commands, since the reply is the point. The four base64 characters
// carry three bytes, the one 24-bit pixel that s=1,v=1 announces.
std::string KittyQuery(std::uint32_t id) {
    return "\x1b_Gi=" + std::to_string(id) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}

}  // namespace tvq
