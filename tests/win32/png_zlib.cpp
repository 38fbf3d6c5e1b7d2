// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The test pictures (device/testing/png_dump.h) over zlib alone, for builds that have no
// libpng (the Windows cross build): the few PNG forms the tests write and read.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "device/testing/png_dump.h"

namespace tvq {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Rows of `rowBytes` bytes each, every row written with filter 0 (none).
bool WritePng(const std::string& path, int width, int height, int colorType, int bitDepth,
              const std::vector<std::uint8_t>& palette, const std::uint8_t* pixels,
              std::size_t rowBytes) {
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> deflated(size);
    if (compress2(deflated.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return false;
    }
    deflated.resize(size);
    std::vector<std::uint8_t> file(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth),
                                 static_cast<std::uint8_t>(colorType), 0, 0, 0});
    PutChunk(file, "IHDR", header);
    if (!palette.empty()) PutChunk(file, "PLTE", palette);
    PutChunk(file, "IDAT", deflated);
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const std::string& path) {
    if (argb == nullptr || width <= 0 || height <= 0) return false;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(argb[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(argb[i]);
    }
    return WritePng(path, width, height, 2, 8, {}, rgb.data(), static_cast<std::size_t>(width) * 3);
}

bool WriteScreenPng(const SoftwareScreen& screen, const std::string& path) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    screen.ConvertToArgb(frame.data(), kScreenWidth);
    return WriteArgbPng(frame.data(), kScreenWidth, kScreenHeight, path);
}

bool WriteAttributesPng(const std::uint8_t* attributes,
                        const std::array<PaletteColor, kAttributeCount>& palette,
                        const std::string& path) {
    if (attributes == nullptr) return false;
    std::vector<std::uint8_t> plte;
    for (const PaletteColor color : palette) {
        const std::uint32_t argb = PaletteColorToArgb(color);
        plte.insert(plte.end(),
                    {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                     static_cast<std::uint8_t>(argb)});
    }
    constexpr std::size_t kRowBytes = kScreenWidth / 2;  // two pixels a byte, left one high
    std::vector<std::uint8_t> packed(kRowBytes * kScreenHeight);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        packed[i] = static_cast<std::uint8_t>(((attributes[2 * i] & 0x0F) << 4) |
                                              (attributes[2 * i + 1] & 0x0F));
    }
    return WritePng(path, kScreenWidth, kScreenHeight, 3, 4, plte, packed.data(), kRowBytes);
}

bool ReadAttributesPng(const std::string& path, std::vector<std::uint8_t>& attributes,
                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (file.size() < 8 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), file.begin())) {
        error = path + " is not a PNG file";
        return false;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = -1;
    int interlace = 0;
    std::vector<std::uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = GetU32(&file[at]);
        if (at + 12 + length > file.size()) break;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        if (type == "IHDR" && length >= 13) {
            width = GetU32(data);
            height = GetU32(data + 4);
            bitDepth = data[8];
            colorType = data[9];
            interlace = data[12];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (width != kScreenWidth || height != kScreenHeight || colorType != 3 || interlace != 0 ||
        (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8)) {
        error = "not a 640 x 480 indexed image (" + std::to_string(width) + " x " +
                std::to_string(height) + ", colour type " + std::to_string(colorType) + ")";
        return false;
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitDepth + 7) / 8;
    std::vector<std::uint8_t> raw((rowBytes + 1) * height);
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
        size != raw.size()) {
        error = path + ": the image data does not inflate";
        return false;
    }
    // Undo each row's filter; for bit depths below 8 the left neighbour is the previous byte.
    std::vector<std::uint8_t> rows(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (rowBytes + 1)];
        const std::uint8_t* source = &raw[y * (rowBytes + 1) + 1];
        std::uint8_t* row = &rows[y * rowBytes];
        const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (std::size_t x = 0; x < rowBytes; ++x) {
            const int a = x > 0 ? row[x - 1] : 0;
            const int b = above != nullptr ? above[x] : 0;
            const int c = x > 0 && above != nullptr ? above[x - 1] : 0;
            int predicted = 0;
            switch (filter) {
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = Paeth(a, b, c);
                    break;
                default:
                    break;
            }
            row[x] = static_cast<std::uint8_t>(source[x] + predicted);
        }
    }
    attributes.assign(static_cast<std::size_t>(width) * height, 0);
    const int perByte = 8 / bitDepth;
    const int mask = (1 << bitDepth) - 1;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t byte = rows[y * rowBytes + x / perByte];
            const int shift = 8 - bitDepth * (static_cast<int>(x % perByte) + 1);
            attributes[y * width + x] = static_cast<std::uint8_t>((byte >> shift) & mask);
        }
    }
    return true;
}

}  // namespace tvq
