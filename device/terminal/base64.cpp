// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/base64.h"

namespace tvq {

namespace {

// Turns bytes into padded base64 text and back. Both encoders share AppendBase64, which takes
// three bytes at a time and looks up four 6-bit indices in this alphabet; Base64Decode goes the
// other way through Value, which must stay its exact inverse. Encoding cannot reject its input,
// while decoding gives nothing at the first character that does not fit.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character, or -1 outside the alphabet. '=' gives -1 too, which is how
// misplaced padding is refused.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t count) {
    // Rounds up to whole groups: 4 bytes make (4 + 2) / 3 = 2 groups, so 8 characters.
    out.reserve(out.size() + (count + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // "Man" is 4D 61 6E, so v = 0x4D616E; its 6-bit parts 19, 22, 5 and 46 give "TWFu".
        const std::uint32_t v =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    // One or two bytes are left, with zero bits filling up the last index: "M" becomes "TQ==" and
    // "Ma" becomes "TWE=".
    if (i < count) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (i + 1 < count) v |= std::uint32_t{bytes[i + 1]} << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < count ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    AppendBase64(out, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    // Empty text passes and decodes to an empty string, which is not the same as nothing.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4] = {};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding counts only in the last two places of the last group: "T===" fails at its
            // second character, where Value gives -1.
            if (c == '=' && last && k >= 2) {
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt;  // data after '='
            v[k] = Value(c);
            if (v[k] < 0) return std::nullopt;
        }
        const std::uint32_t bits =
            (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
            (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        // Padding places stay 0 in `v` and cost a byte each: "TWFu" gives three bytes, "TWE=" two
        // and "TQ==" one.
        out.push_back(static_cast<char>((bits >> 16) & 0xFF));
        if (padding < 2) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
        if (padding < 1) out.push_back(static_cast<char>(bits & 0xFF));
    }
    return out;
}

}  // namespace tvq
