// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvq::testing {

// A terminal's pixel area as the tests read the program's output onto it: width x height
// pixels, text cells cellWidth x cellHeight. It follows the cursor (CSI row;col H), paints
// sixel pictures at the cursor (pixels no bit paints keep what they had; a colour register as
// a terminal turns the percentages back into 8 bits; the cursor then on the row below the
// picture, as xterm puts it) and keeps kitty graphics images with
// their placement, drawn above the sixel layer by z and then in the order they came, until
// deleted. Everything else is skipped. Anything the encoders must never write (a picture
// beyond its raster attributes or the area, an undefined register, a kitty chunk over 4096
// bytes, a chunk of base64 that does not decode on its own, data that does not inflate to
// the picture's size) makes Apply fail with the reason in Error().
class TerminalCanvas {
public:
    // The colour of a pixel nothing has painted.
    static constexpr std::uint32_t kUnpainted = 0xFF000000u;

    TerminalCanvas(int width, int height, int cellWidth, int cellHeight);

    bool Apply(std::string_view bytes);
    const std::string& Error() const { return error_; }

    // The pixels as shown: 0xRRGGBB, or kUnpainted.
    std::vector<std::uint32_t> Pixels() const;
    int KittyImageCount() const { return static_cast<int>(images_.size()); }
    int SixelPictureCount() const { return sixelPictures_; }

private:
    struct Image {
        std::uint32_t id = 0;
        int z = 0;
        std::uint64_t order = 0;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        std::vector<std::uint32_t> pixels;
    };
    bool Fail(const std::string& why);
    bool Sixel(std::string_view parameters, std::string_view data);
    bool Kitty(std::string_view body);
    bool FinishKitty();

    int width_ = 0;
    int height_ = 0;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    std::vector<std::uint32_t> sixel_;
    int sixelPictures_ = 0;
    std::vector<Image> images_;
    std::uint64_t order_ = 0;
    // A kitty picture whose chunks are still coming.
    bool kittyOpen_ = false;
    std::string kittyKeys_;
    std::string kittyData_;
    std::string error_;
};

}  // namespace tvq::testing
