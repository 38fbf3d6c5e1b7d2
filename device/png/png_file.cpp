// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/png/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tvq {

namespace {

// Writes pictures as PNG files and reads them back, with zlib for the compression and checksums.
// The public writers turn their input into rows of RGB bytes or packed palette indexes and hand
// them to WritePng, which adds filter bytes, deflates and frames the chunks through PutChunk. The
// public readers go through Decode, which walks the chunks, checks the header, then inflates and
// unfilters the rows into a DecodedPng; IndexAt then picks palette indexes out of packed bytes. No
// state outlives a call, and failures come back as false, with a reason text on the reading side.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger pictures than any this project makes are refused before they are allocated.
constexpr std::uint32_t kMaxSide = 16384;

// The values are written into and read from the header chunk as they stand, so they are part of
// the file format and cannot be renumbered.
enum class ColorType : std::uint8_t {
    kGrey = 0,
    kRgb = 2,
    kIndexed = 3,
    kGreyAlpha = 4,
    kRgba = 6,
};

// Most significant byte first, as PNG stores its numbers, whatever the machine's own byte order:
// 640 goes out as 00 00 02 80.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a first byte of 0x80
// or more would be shifted into the sign bit.
std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Appends length, type, data and checksum. `type` must point to at least four characters, since
// exactly four are copied.
void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so `start` is taken after the
    // length went out.
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// Rows of `rowBytes` bytes each, every row written with filter 0 (none).
bool WritePng(const std::string& path, int width, int height, ColorType colorType, int bitDepth,
              const std::vector<std::uint8_t>& palette, const std::uint8_t* pixels,
              std::size_t rowBytes) {
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    // `size` goes in as the buffer's capacity, the worst case for this input, and comes back from
    // compress2 as the length used, to which the buffer is then cut.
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
    // The three zeros are the compression method, the filter method and no interlacing, which
    // makes the header the 13 bytes Decode asks for.
    header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth),
                                 static_cast<std::uint8_t>(colorType), 0, 0, 0});
    PutChunk(file, "IHDR", header);
    if (!palette.empty()) PutChunk(file, "PLTE", palette);
    PutChunk(file, "IDAT", deflated);
    PutChunk(file, "IEND", {});
    bool written = false;
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        // Closing before the test flushes the buffered bytes, so a disk that fills up at the last
        // moment still counts as a failure and the partial file is removed.
        out.close();
        written = static_cast<bool>(out);
    }
    if (!written) std::remove(path.c_str());
    return written;
}

// Picks whichever of left (a), above (b) and above-left (c) lies nearest to a + b - c. Ties go to
// a, then b, and that order must stay, or rows filtered by other programs decode wrongly. With a =
// 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c wins.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// A PNG file taken apart: its header, its palette and its unfiltered rows.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = -1;
    int interlace = 0;
    std::vector<std::uint8_t> palette{};  // RGB triples
    std::vector<std::uint8_t> rows{};     // rowBytes a row, filters undone
    std::size_t rowBytes = 0;
    std::size_t bytesPerPixel = 1;  // the filters' left neighbour, at least one byte
};

// Samples a pixel; 0 for a number that is no known colour type, including the -1 of a file without
// a header chunk, which Decode turns into an error.
int Channels(int colorType) {
    switch (static_cast<ColorType>(colorType)) {
        case ColorType::kGrey:
        case ColorType::kIndexed:
            return 1;
        case ColorType::kGreyAlpha:
            return 2;
        case ColorType::kRgb:
            return 3;
        case ColorType::kRgba:
            return 4;
    }
    return 0;
}

// Reads the header and palette; with `header_only` false also inflates and unfilters the rows.
bool Decode(const std::string& path, DecodedPng& png, bool header_only, std::string& error) {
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
    std::vector<std::uint8_t> idat;
    // A chunk takes 12 bytes besides its data (length, type, checksum), so the loop condition
    // keeps the subtraction below from wrapping. A length running past the end of the file stops
    // the walk, and what was gathered so far is judged by the checks after it.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = GetU32(&file[at]);
        if (length > file.size() - at - 12) break;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        if (type == "IHDR" && length >= 13) {
            png.width = GetU32(data);
            png.height = GetU32(data + 4);
            png.bitDepth = data[8];
            png.colorType = data[9];
            png.interlace = data[12];
        } else if (type == "PLTE") {
            png.palette.assign(data, data + length);
        } else if (type == "IDAT") {
            // One compressed stream may be split over several chunks at arbitrary points, so the
            // pieces are joined in file order before inflating.
            idat.insert(idat.end(), data, data + length);
        }
        at += 12 + length;
    }
    const int channels = Channels(png.colorType);
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide ||
        channels == 0) {
        error = path + ": no picture in it (" + std::to_string(png.width) + " x " +
                std::to_string(png.height) + ", colour type " + std::to_string(png.colorType) + ")";
        return false;
    }
    if (header_only) return true;
    if (png.interlace != 0) {
        error = path + ": interlaced";
        return false;
    }
    const bool indexedDepth = png.colorType == static_cast<int>(ColorType::kIndexed) &&
                              (png.bitDepth == 1 || png.bitDepth == 2 || png.bitDepth == 4);
    // Only 8-bit samples, or 1, 2 or 4 bits for indexes, get past here. IndexAt divides by the
    // depth and relies on this.
    if (png.bitDepth != 8 && !indexedDepth) {
        error = path + ": " + std::to_string(png.bitDepth) + " bits a sample";
        return false;
    }
    const std::size_t bitsPerPixel = static_cast<std::size_t>(channels) * png.bitDepth;
    // Rows end on a whole byte: 5 pixels at 4 bits are 20 bits, and (20 + 7) / 8 = 3 bytes.
    png.rowBytes = (png.width * bitsPerPixel + 7) / 8;
    png.bytesPerPixel = std::max<std::size_t>(1, bitsPerPixel / 8);
    std::vector<std::uint8_t> raw((png.rowBytes + 1) * png.height);
    uLongf size = static_cast<uLongf>(raw.size());
    // The inflated size must match exactly, so a stream that is too short is refused as well as
    // one that does not fit.
    if (uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
        size != raw.size()) {
        error = path + ": the image data does not inflate";
        return false;
    }
    const std::size_t rowBytes = png.rowBytes;
    const std::size_t left = png.bytesPerPixel;
    png.rows.assign(rowBytes * png.height, 0);
    for (std::size_t y = 0; y < png.height; ++y) {
        const std::uint8_t filter = raw[y * (rowBytes + 1)];
        const std::uint8_t* source = &raw[y * (rowBytes + 1) + 1];
        std::uint8_t* row = &png.rows[y * rowBytes];
        const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (std::size_t x = 0; x < rowBytes; ++x) {
            // `row` and `above` already hold restored bytes, which is what the filters predict
            // from, so rows go top down and bytes left to right. Neighbours outside the picture
            // count as 0.
            const int a = x >= left ? row[x - left] : 0;
            const int b = above != nullptr ? above[x] : 0;
            const int c = x >= left && above != nullptr ? above[x - left] : 0;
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
            // The sum is meant to wrap at 256, as the filters work on bytes: 200 + 100 = 300 is
            // stored as 44.
            row[x] = static_cast<std::uint8_t>(source[x] + predicted);
        }
    }
    return true;
}

// The index of pixel x of an indexed row, at any bit depth (leftmost pixel in the high bits).
std::uint8_t IndexAt(const DecodedPng& png, std::size_t y, std::size_t x) {
    const std::uint8_t* row = &png.rows[y * png.rowBytes];
    const int depth = png.bitDepth;
    const std::size_t perByte = static_cast<std::size_t>(8 / depth);
    // At 2 bits, x = 5 is the second pixel of byte 1: the shift is 8 - 2 * (1 + 1) = 4 and the
    // mask 3.
    const int shift = 8 - depth * (static_cast<int>(x % perByte) + 1);
    return static_cast<std::uint8_t>((row[x / perByte] >> shift) & ((1 << depth) - 1));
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
    return WritePng(path, width, height, ColorType::kRgb, 8, {}, rgb.data(),
                    static_cast<std::size_t>(width) * 3);
}

bool WriteScreenPng(const SoftwareScreen& screen, const std::string& path) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    screen.ConvertToArgb(frame.data(), kScreenWidth);
    return WriteArgbPng(frame.data(), kScreenWidth, kScreenHeight, path);
}

bool WriteIndexedPng(const std::uint8_t* indexes, int width, int height,
                     const std::vector<std::uint32_t>& palette, const std::string& path) {
    if (indexes == nullptr || width <= 0 || height <= 0 || palette.empty() ||
        palette.size() > 256) {
        return false;
    }
    std::vector<std::uint8_t> plte;
    for (const std::uint32_t rgb : palette) {
        plte.insert(plte.end(),
                    {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb)});
    }
    const int depth = palette.size() <= 16 ? 4 : 8;
    const int perByte = 8 / depth;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t rowBytes = (w + static_cast<std::size_t>(perByte) - 1) / perByte;
    std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(height), 0);
    const std::uint8_t mask = static_cast<std::uint8_t>((1 << depth) - 1);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const int shift = 8 - depth * (static_cast<int>(x % perByte) + 1);
            // The leftmost pixel takes the high bits, the layout IndexAt reads. OR-ing relies on
            // `packed` starting as zeros: indexes 3 and 10 at 4 bits become 0x30, then 0x3A.
            packed[y * rowBytes + x / perByte] |=
                static_cast<std::uint8_t>((indexes[y * w + x] & mask) << shift);
        }
    }
    return WritePng(path, width, height, ColorType::kIndexed, depth, plte, packed.data(), rowBytes);
}

bool WriteAttributesPng(const std::uint8_t* attributes,
                        const std::array<PaletteColor, kAttributeCount>& palette,
                        const std::string& path) {
    std::vector<std::uint32_t> colors;
    // Colours go in by attribute number, so palette entry n is attribute n's colour and the stored
    // indexes need no translation.
    for (const PaletteColor color : palette) colors.push_back(PaletteColorToArgb(color));
    return WriteIndexedPng(attributes, kScreenWidth, kScreenHeight, colors, path);
}

bool ReadAttributesPng(const std::string& path, std::vector<std::uint8_t>& attributes,
                       std::string& error) {
    DecodedPng png;
    // The header alone is judged first, so a picture of the wrong shape is refused before its data
    // is inflated; a fitting file is then opened and read a second time.
    if (!Decode(path, png, true, error)) return false;
    if (png.width != kScreenWidth || png.height != kScreenHeight ||
        png.colorType != static_cast<int>(ColorType::kIndexed) || png.interlace != 0) {
        error = "not a 640 x 480 indexed image (" + std::to_string(png.width) + " x " +
                std::to_string(png.height) + ", colour type " + std::to_string(png.colorType) + ")";
        return false;
    }
    if (!Decode(path, png, false, error)) return false;
    attributes.assign(static_cast<std::size_t>(png.width) * png.height, 0);
    for (std::size_t y = 0; y < png.height; ++y) {
        for (std::size_t x = 0; x < png.width; ++x)
            attributes[y * png.width + x] = IndexAt(png, y, x);
    }
    return true;
}

// When Decode fails, `image` keeps its old contents; on an index past the palette it has already
// been resized and partly filled, so its pixels mean nothing after a false return.
bool ReadArgbPng(const std::string& path, ArgbImage& image, std::string& error) {
    DecodedPng png;
    if (!Decode(path, png, false, error)) return false;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(static_cast<std::size_t>(png.width) * png.height, 0);
    const auto type = static_cast<ColorType>(png.colorType);
    const std::size_t stride = png.bytesPerPixel;
    for (std::size_t y = 0; y < png.height; ++y) {
        const std::uint8_t* row = &png.rows[y * png.rowBytes];
        for (std::size_t x = 0; x < png.width; ++x) {
            const std::uint8_t* p = row + x * stride;
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            std::uint32_t a = 0xFF;
            switch (type) {
                case ColorType::kGrey:
                case ColorType::kGreyAlpha:
                    r = g = b = p[0];
                    if (type == ColorType::kGreyAlpha) a = p[1];
                    break;
                case ColorType::kRgb:
                case ColorType::kRgba:
                    r = p[0];
                    g = p[1];
                    b = p[2];
                    if (type == ColorType::kRgba) a = p[3];
                    break;
                case ColorType::kIndexed: {
                    const std::size_t at = std::size_t{IndexAt(png, y, x)} * 3;
                    if (at + 3 > png.palette.size()) {
                        error = path + ": an index past the palette";
                        return false;
                    }
                    r = png.palette[at];
                    g = png.palette[at + 1];
                    b = png.palette[at + 2];
                    break;
                }
            }
            image.pixels[y * png.width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return true;
}

}  // namespace tvq
