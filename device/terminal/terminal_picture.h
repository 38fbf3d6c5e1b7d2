// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/machine/viewport.h"
#include "device/terminal/kitty_graphics.h"
#include "device/terminal/sixel.h"
#include "device/terminal/terminal_frame.h"

namespace tvq {

// The picture in a terminal: each frame the host draws (terminal_frame.h) turned into the
// escape sequences that bring the terminal's picture up to it, sending only what changed.
// Pure: it keeps the last frame and writes nothing itself.
//
// The host's frame is the terminal's pixel area (its text area in pixels: CSI 14 t or
// TIOCGWINSZ; for sixel less its last row, PictureFrameHeight), text cell (0, 0) at pixel
// (0, 0), cells `cellWidth_px` x `cellHeight_px`.
// Every piece starts with its cursor position (CSI row;col H); a sixel piece starts at a cell's
// corner, a kitty piece anywhere (its cell and the X=/Y= offset in it). Where the cursor ends
// up is not said: the host hides it and positions it itself before anything else it writes.
//
// Sixel: a sixel picture that reaches the terminal's last text row scrolls the whole screen
// up a row (xterm 379 does, with DECSET 8452 or without; DECSET 80 would stop that but puts
// every picture at the screen's top-left instead). So the host's frame for sixel leaves out
// the last row (PictureFrameHeight). The pictures are drawn with the terminal's sixel
// scrolling on (its default, DECSET 80 off), which places each at the cursor. Each picture
// defines its colour registers from 0, for terminals that give every picture registers of
// its own (xterm's default, DECSET 1070).
//
// Kitty: each piece is an image of its own (ids from 1 up, each above the earlier ones), an
// image that a later piece covers whole is deleted, and once more than kKittyMostPieces are
// shown the next update sends the whole picture again and deletes the rest, so the terminal
// never keeps more than that. kKittyDeleteAll (the restore sequence sends it) deletes them.
enum class TerminalGraphics {
    kSixel,
    kKitty,
};

struct TerminalPictureOptions {
    TerminalGraphics graphics = TerminalGraphics::kSixel;
    int cellWidth_px = 8;  // at least 1
    int cellHeight_px = 16;
    int sixelRegisters = kSixelDefaultRegisters;  // XTSMGRAPHICS's answer, when there is one
    bool kittyCompress = KittyCompressionAvailable();
};

class TerminalPicture {
public:
    static constexpr int kKittyMostPieces = 64;

    explicit TerminalPicture(const TerminalPictureOptions& options);

    // The bytes that bring the terminal from what it shows to `frame` inside `area` (the
    // picture's place, FitPicture's; the rest of the frame is the host's black and never
    // sent). The whole area the first time, after Invalidate and whenever the frame's size
    // or the area changes; afterwards only the rectangles that hold changed pixels, merged
    // where one piece costs less than two ("" when nothing changed).
    std::string Update(const TerminalFrame& frame, const PixelRect& area);
    // The terminal's picture is gone or not to be trusted (cleared, resized, resumed after a
    // stop): the next Update sends the whole picture.
    void Invalidate();
    // Deletes the images this picture placed (kitty; "" for sixel, whose pictures are text
    // cells the host clears), and invalidates.
    std::string Clear();

    struct UpdateStats {
        bool whole = false;  // the whole area was sent
        std::size_t bytes = 0;
        std::vector<PixelRect> pieces;  // in the frame's pixels
    };
    const UpdateStats& LastUpdate() const { return last_; }
    const TerminalPictureOptions& Options() const { return options_; }

private:
    struct KittyPiece {
        std::uint32_t id = 0;
        PixelRect rect{};
    };
    void AppendPiece(std::string& out, const TerminalFrame& frame, const PixelRect& rect);
    void AppendCursor(std::string& out, int x, int y) const;
    std::uint32_t NextKittyId();
    std::string DeleteKittyPieces();

    TerminalPictureOptions options_{};
    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    PixelRect area_{};
    std::vector<std::uint32_t> previous_;  // the last frame, width_ x height_
    std::vector<KittyPiece> kittyPieces_;
    std::uint32_t kittyNextId_ = 1;
    int kittyNextZ_ = 0;
    UpdateStats last_{};
};

// The height of the host's frame in a terminal whose text area is `textHeight_px` tall with
// rows of `cellHeight_px`: every whole row for kitty, all but the last for sixel (see above).
int PictureFrameHeight(TerminalGraphics graphics, int textHeight_px, int cellHeight_px);

// The rectangles inside `area` where `after` differs from `before` (two frames of the same
// size), as a few rectangles: the tileWidth x tileHeight tiles of the frame's grid that hold
// a changed pixel, grouped into the rectangles around neighbouring tiles, merged where the
// rectangle around two wastes at most a few tiles, and at most 32 of them; each is then
// shrunk to its changed pixels, its top-left moved back onto the tile grid when `alignStart`.
// Pure.
std::vector<PixelRect> ChangedRegions(const TerminalFrame& before, const TerminalFrame& after,
                                      const PixelRect& area, int tileWidth, int tileHeight,
                                      bool alignStart);

}  // namespace tvq
