// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// fontgen [--verbose] <in.psf.gz> <out.cpp>
//
// Compiles the 256 code page 437 glyphs out of an 8 x 16 PSF 1 console font that carries a
// Unicode table, and writes them as the definition of tvq::kFont8x16. The glyphs are taken
// from the system's font at build time, so the repository holds no font data. Quiet unless it
// fails; --verbose also names the optional characters the font lacks (drawn blank).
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

#include "device/machine/cp437.h"

namespace {

using tvq::kCp437ToUnicode;

constexpr int kGlyphHeight = 16;
constexpr std::uint8_t kPsf1Magic0 = 0x36;
constexpr std::uint8_t kPsf1Magic1 = 0x04;
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTable = 0x02;
constexpr std::uint8_t kPsf1ModeHasSequences = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1StartSequence = 0xFFFE;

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
    const bool verbose = argc == 4 && std::string(argv[1]) == "--verbose";
    if (argc != 3 && !verbose) return Fail("usage: fontgen [--verbose] <in.psf.gz> <out.cpp>");
    const std::string inPath = argv[argc - 2];
    const std::string outPath = argv[argc - 1];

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
        const auto found = glyphOf.find(kCp437ToUnicode[static_cast<std::size_t>(code)]);
        if (found == glyphOf.end()) {
            std::string& list = IsRequired(code) ? missingRequired : missingOptional;
            list += " " + std::to_string(code) + " (U+" + Hex(kCp437ToUnicode[code], 4) + ")";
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
    if (verbose && !missingOptional.empty()) {
        std::fprintf(stderr, "fontgen: note: blank glyphs for%s\n", missingOptional.c_str());
    }

    std::ostringstream out;
    out << "// Generated by tools/fontgen from "
        << std::filesystem::path(inPath).filename().string() << ". Do not edit.\n"
        << "#include \"device/machine/font.h\"\n\n"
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
