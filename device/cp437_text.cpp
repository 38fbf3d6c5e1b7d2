#include "device/cp437_text.h"

#include <array>
#include <cstdint>

namespace tvq {

namespace {

// Unicode of code page 437 bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Returns the byte for one code point, or -1.
int Cp437Byte(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == c) return static_cast<int>(0x80 + i);
    }
    // Look-alikes that layouts type where the code page has the other form.
    if (c == 0x03B2) return 0xE1;  // Greek beta: the sharp s doubles as beta
    if (c == 0x03BC) return 0xE6;  // Greek mu: the micro sign
    if (c == 0x2126) return 0xEA;  // ohm sign: omega
    return -1;
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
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
            continue;
        }
        bool valid = true;
        std::size_t next = i + 1;
        for (int k = 0; valid && k < extra; ++k, ++next) {
            if (next >= utf8.size()) {
                valid = false;
                break;
            }
            const auto byte = static_cast<unsigned char>(utf8[next]);
            if ((byte & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (byte & 0x3F);
        }
        i = next;  // a malformed sequence resumes at the byte that broke it
        if (!valid || (extra > 0 && c < 0x80)) continue;  // overlong forms hide ASCII
        const int b = Cp437Byte(c);
        if (b >= 0) out.push_back(static_cast<char>(b));
    }
    return out;
}

}  // namespace tvq
