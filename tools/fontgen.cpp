// fontgen <in.psf.gz> <out.cpp>
//
// Compiles the 256 code page 437 glyphs out of an 8 x 16 PSF 1 console font that carries a
// Unicode table, and writes them as the definition of tvq::kFont8x16. The glyphs are taken
// from the system's font at build time, so the repository holds no font data.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphHeight = 16;
constexpr std::uint8_t kPsf1Magic0 = 0x36;
constexpr std::uint8_t kPsf1Magic1 = 0x04;
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTable = 0x02;
constexpr std::uint8_t kPsf1ModeHasSequences = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1StartSequence = 0xFFFE;

// Code page 437 to Unicode. 0x00 has no character and stays blank.
constexpr std::array<std::uint16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The program cannot draw its screen without these, so a font lacking one is refused.
bool IsRequired(int code) {
    return (code >= 0x20 && code <= 0x7E) || (code >= 179 && code <= 218);
}

bool ReadGzip(const std::string& path, std::vector<std::uint8_t>& out) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::array<std::uint8_t, 16384> chunk{};
    int n = 0;
    while ((n = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    }
    const bool ok = n == 0;
    gzclose(file);
    return ok;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    return 1;
}

std::string Hex(unsigned value, int digits) {
    char buffer[16] = {};
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: fontgen <in.psf.gz> <out.cpp>");
    const std::string inPath = argv[1];
    const std::string outPath = argv[2];

    std::vector<std::uint8_t> data;
    if (!ReadGzip(inPath, data)) return Fail("cannot read " + inPath);
    if (data.size() < 4 || data[0] != kPsf1Magic0 || data[1] != kPsf1Magic1) {
        return Fail(inPath + " is not a PSF 1 font");
    }
    const std::uint8_t mode = data[2];
    const int charSize = data[3];
    if (charSize != kGlyphHeight) {
        return Fail(inPath + " has " + std::to_string(charSize) + "-byte glyphs, not 8 x 16");
    }
    if ((mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) == 0) {
        return Fail(inPath + " has no Unicode table");
    }
    const std::size_t glyphCount = (mode & kPsf1Mode512) != 0 ? 512 : 256;
    const std::size_t glyphsEnd = 4 + glyphCount * kGlyphHeight;
    if (data.size() < glyphsEnd) return Fail(inPath + " is truncated");

    // Unicode code point -> glyph; the first glyph listing a code point wins.
    std::map<std::uint16_t, std::size_t> glyphOf;
    std::size_t at = glyphsEnd;
    for (std::size_t glyph = 0; glyph < glyphCount; ++glyph) {
        bool inSequence = false;  // code points after 0xFFFE form combining sequences
        for (;;) {
            if (at + 2 > data.size()) return Fail(inPath + ": Unicode table is truncated");
            const auto value = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
            at += 2;
            if (value == kPsf1Separator) break;
            if (value == kPsf1StartSequence) {
                inSequence = true;
            } else if (!inSequence) {
                glyphOf.emplace(value, glyph);
            }
        }
    }

    std::array<std::array<std::uint8_t, kGlyphHeight>, 256> font{};
    std::string missingRequired;
    std::string missingOptional;
    for (int code = 1; code < 256; ++code) {
        const auto found = glyphOf.find(kCp437[static_cast<std::size_t>(code)]);
        if (found == glyphOf.end()) {
            std::string& list = IsRequired(code) ? missingRequired : missingOptional;
            list += " " + std::to_string(code) + " (U+" + Hex(kCp437[code], 4) + ")";
            continue;
        }
        const std::size_t offset = 4 + found->second * kGlyphHeight;
        for (int row = 0; row < kGlyphHeight; ++row) {
            font[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)] =
                data[offset + static_cast<std::size_t>(row)];
        }
    }
    if (!missingRequired.empty()) {
        return Fail(inPath + " lacks characters the program needs:" + missingRequired);
    }
    if (!missingOptional.empty()) {
        std::fprintf(stderr, "fontgen: note: blank glyphs for%s\n", missingOptional.c_str());
    }

    std::ostringstream out;
    out << "// Generated by tools/fontgen from "
        << std::filesystem::path(inPath).filename().string() << ". Do not edit.\n"
        << "#include \"device/font.h\"\n\n"
        << "namespace tvq {\n\n"
        << "const std::array<std::array<std::uint8_t, 16>, 256> kFont8x16 = {{\n";
    for (int code = 0; code < 256; ++code) {
        out << "    {{";
        for (int row = 0; row < kGlyphHeight; ++row) {
            out << (row == 0 ? "" : ", ") << "0x"
                << Hex(font[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)], 2);
        }
        out << "}},  // " << code << "\n";
    }
    out << "}};\n\n}  // namespace tvq\n";

    // Written beside the target and renamed, so that a failed run leaves no half-written file.
    const std::string tempPath = outPath + ".tmp";
    {
        std::ofstream file(tempPath, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) return Fail("cannot write " + tempPath);
    }
    std::error_code error;
    std::filesystem::rename(tempPath, outPath, error);
    if (error) return Fail("cannot write " + outPath + ": " + error.message());
    return 0;
}
