#include "device/png_dump.h"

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

bool WriteRows(const std::string& path, int colorType, int bitDepth, const png_color* palette,
               int paletteSize, png_bytep* rows, std::string& error) {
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
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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

bool WriteScreenPng(const SoftwareScreen& screen, const std::string& path) {
    std::vector<png_byte> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
    std::array<std::uint32_t, kAttributeCount> argb{};
    for (std::size_t i = 0; i < argb.size(); ++i) {
        argb[i] = PaletteColorToArgb(screen.Palette()[i]);
    }
    const std::uint8_t* in = screen.Pixels();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kScreenWidth) * kScreenHeight; ++i) {
        const std::uint32_t color = argb[in[i] & 0x0F];
        rgb[3 * i] = static_cast<png_byte>(color >> 16);
        rgb[3 * i + 1] = static_cast<png_byte>(color >> 8);
        rgb[3 * i + 2] = static_cast<png_byte>(color);
    }
    std::vector<png_bytep> rows(kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        rows[static_cast<std::size_t>(y)] = &rgb[static_cast<std::size_t>(y) * kScreenWidth * 3];
    }
    std::string error;
    return WriteRows(path, PNG_COLOR_TYPE_RGB, 8, nullptr, 0, rows.data(), error);
}

bool WriteAttributesPng(const std::uint8_t* attributes,
                        const std::array<PaletteColor, kAttributeCount>& palette,
                        const std::string& path) {
    if (attributes == nullptr) return false;
    std::array<png_color, kAttributeCount> plte{};
    for (std::size_t i = 0; i < plte.size(); ++i) {
        plte[i].red = Level6To8(PaletteRed(palette[i]) & 0x3F);
        plte[i].green = Level6To8(PaletteGreen(palette[i]) & 0x3F);
        plte[i].blue = Level6To8(PaletteBlue(palette[i]) & 0x3F);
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
    return WriteRows(path, PNG_COLOR_TYPE_PALETTE, 4, plte.data(), kAttributeCount, rows.data(),
                     error);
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
