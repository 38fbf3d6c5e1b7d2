// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/testing/png_dump.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace tvq {

namespace {

// libpng reports errors by longjmp: the functions that call it keep every object with a
// destructor outside the setjmp frame (prepared by their callers), so nothing is skipped.

void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool WriteRows(const std::string& path, int width, int height, int colorType, int bitDepth,
               const png_color* palette, int paletteSize, png_bytep* rows, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());  // no truncated image left behind
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) png_set_PLTE(png, info, palette, paletteSize);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool ReadRows(std::FILE* file, png_bytep* rows, std::string& error) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (width != kScreenWidth || height != kScreenHeight || colorType != PNG_COLOR_TYPE_PALETTE ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        error = "not a 640 x 480 indexed image (" + std::to_string(width) + " x " +
                std::to_string(height) + ", colour type " + std::to_string(colorType) + ")";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_packing(png);  // one byte per index whatever the bit depth
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const std::string& path) {
    if (argb == nullptr || width <= 0 || height <= 0) return false;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    std::vector<png_byte> rgb(w * h * 3);
    for (std::size_t i = 0; i < w * h; ++i) {
        rgb[3 * i] = static_cast<png_byte>(argb[i] >> 16);
        rgb[3 * i + 1] = static_cast<png_byte>(argb[i] >> 8);
        rgb[3 * i + 2] = static_cast<png_byte>(argb[i]);
    }
    std::vector<png_bytep> rows(h);
    for (std::size_t y = 0; y < h; ++y) rows[y] = &rgb[y * w * 3];
    std::string error;
    return WriteRows(path, width, height, PNG_COLOR_TYPE_RGB, 8, nullptr, 0, rows.data(), error);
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
    std::array<png_color, kAttributeCount> plte{};
    for (std::size_t i = 0; i < plte.size(); ++i) {
        const std::uint32_t argb = PaletteColorToArgb(palette[i]);
        plte[i].red = static_cast<png_byte>(argb >> 16);
        plte[i].green = static_cast<png_byte>(argb >> 8);
        plte[i].blue = static_cast<png_byte>(argb);
    }
    // Two pixels a byte, the left one in the high nibble.
    constexpr std::size_t kRowBytes = kScreenWidth / 2;
    std::vector<png_byte> packed(kRowBytes * kScreenHeight);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        packed[i] = static_cast<png_byte>(((attributes[2 * i] & 0x0F) << 4) |
                                          (attributes[2 * i + 1] & 0x0F));
    }
    std::vector<png_bytep> rows(kScreenHeight);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &packed[y * kRowBytes];
    std::string error;
    return WriteRows(path, kScreenWidth, kScreenHeight, PNG_COLOR_TYPE_PALETTE, 4, plte.data(),
                     kAttributeCount, rows.data(), error);
}

bool ReadAttributesPng(const std::string& path, std::vector<std::uint8_t>& attributes,
                       std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    std::array<png_byte, 8> signature{};
    if (std::fread(signature.data(), 1, signature.size(), file) != signature.size() ||
        png_sig_cmp(signature.data(), 0, signature.size()) != 0) {
        std::fclose(file);
        error = path + " is not a PNG file";
        return false;
    }
    std::rewind(file);
    attributes.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    std::vector<png_bytep> rows(kScreenHeight);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &attributes[y * kScreenWidth];
    const bool ok = ReadRows(file, rows.data(), error);
    std::fclose(file);
    if (!ok) error = path + ": " + error;
    return ok;
}

}  // namespace tvq
