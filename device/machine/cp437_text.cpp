// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/cp437_text.h"

#include <array>
#include <cstdint>

#include "device/machine/cp437.h"

namespace tvq {

namespace {

// Returns the byte for one code point, or -1.
int Cp437Byte(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
    for (std::size_t i = 0x80; i < kCp437ToUnicode.size(); ++i) {
        if (kCp437ToUnicode[i] == c) return static_cast<int>(i);
    }
    // Look-alikes that layouts type where the code page has the other form.
    if (c == 0x03B2) return 0xE1;  // Greek beta: the sharp s doubles as beta
    if (c == 0x03BC) return 0xE6;  // Greek mu: the micro sign
    if (c == 0x2126) return 0xEA;  // ohm sign: omega
    return -1;
}

}  // namespace

char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++i;  // a stray continuation byte or an invalid lead: skip it
        return kNoCodePoint;
    }
    std::size_t next = i + 1;
    for (int k = 0; k < extra; ++k, ++next) {
        if (next >= utf8.size() || (static_cast<unsigned char>(utf8[next]) & 0xC0) != 0x80) {
            i = next;  // a malformed sequence resumes at the byte that broke it
            return kNoCodePoint;
        }
        c = (c << 6) | (static_cast<unsigned char>(utf8[next]) & 0x3F);
    }
    i = next;
    return extra > 0 && c < 0x80 ? kNoCodePoint : c;  // overlong forms hide ASCII
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c == kNoCodePoint) continue;
        const int b = Cp437Byte(c);
        if (b >= 0) out.push_back(static_cast<char>(b));
    }
    return out;
}

}  // namespace tvq
