// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/terminal_picture.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tvq {

namespace {

// Two pieces become one when the rectangle around them adds at most this many tiles: a
// piece's own cost (its position, a sixel picture's header and colour registers) is about
// what a dozen unchanged tiles cost to send again.
constexpr long long kMergeSlackTiles = 12;
constexpr std::size_t kMostRegions = 32;
// Merging pair by pair costs the cube of the count: past this many groups they become one.
constexpr std::size_t kMostBoxesToMerge = 256;
// Past this many pieces above the whole picture the next update starts again from z=0.
constexpr int kKittyMostZ = 1 << 30;

// A rectangle of tiles, counted from the first tile of the compared area, not of the frame. Both
// corners are inside it, so x0 == x1 is one column wide and the default box holds one tile.
struct TileBox {
    int x0 = 0;  // tiles, inclusive
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    long long Area() const { return static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1); }
};

TileBox Union(const TileBox& a, const TileBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Right and bottom edges are exclusive, so rectangles that only touch share nothing and give the
// empty one, which callers detect by its width alone.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

int FloorTo(int value, int step) {
    return value / step * step;  // value >= 0
}

// Merges the pair whose union adds least, if it adds at most `slack` tiles (any pair when
// `slack` is negative). Returns whether it merged.
bool MergeCheapestPair(std::vector<TileBox>& boxes, long long slack) {
    // The largest value doubles as the sign that there was no pair, which ends the merging when a
    // single box is left.
    long long best = std::numeric_limits<long long>::max();
    std::size_t bi = 0;
    std::size_t bj = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Tiles the union would send beyond the two boxes: single tiles with five between them
            // in a row give 7 - 1 - 1 = 5. Boxes that overlap can give a negative number, which
            // ranks them ahead.
            const long long added =
                Union(boxes[i], boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
            if (added < best) {
                best = added;
                bi = i;
                bj = j;
            }
        }
    }
    if (best == std::numeric_limits<long long>::max() || (slack >= 0 && best > slack)) {
        return false;
    }
    boxes[bi] = Union(boxes[bi], boxes[bj]);
    // `bj` is always above `bi`, so the erase does not move the box just merged.
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
    return true;
}

}  // namespace

// Works in two grains: tiles are marked and grouped to find the rectangles, then the pixels of
// each are compared again to trim it. Frames of different sizes give the same empty list as no
// change, so Update checks the size itself first.
std::vector<PixelRect> ChangedRegions(const TerminalFrame& before, const TerminalFrame& after,
                                      const PixelRect& area, int tileWidth, int tileHeight,
                                      bool alignStart) {
    const PixelRect inside = Intersect(area, {0, 0, after.width, after.height});
    if (inside.w <= 0 || before.width != after.width || before.height != after.height) return {};
    tileWidth = std::max(1, tileWidth);
    tileHeight = std::max(1, tileHeight);
    // The tiles are those of the frame's grid, so the area may begin and end inside one: with
    // 8-pixel tiles, x 10 to 29 touches tiles 1 to 3, three columns.
    const int tx0 = inside.x / tileWidth;
    const int ty0 = inside.y / tileHeight;
    const int tx1 = (inside.x + inside.w - 1) / tileWidth;
    const int ty1 = (inside.y + inside.h - 1) / tileHeight;
    const int columns = tx1 - tx0 + 1;
    const int rows = ty1 - ty0 + 1;
    // 0 is unchanged, 1 changed, 2 changed and already taken into a group.
    std::vector<std::uint8_t> dirty(static_cast<std::size_t>(columns) * rows);
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        const std::uint32_t* a = before.pixels + static_cast<std::ptrdiff_t>(y) * before.pitch_px;
        const std::uint32_t* b = after.pixels + static_cast<std::ptrdiff_t>(y) * after.pitch_px;
        if (std::memcmp(a + inside.x, b + inside.x,
                        static_cast<std::size_t>(inside.w) * sizeof(std::uint32_t)) == 0) {
            continue;  // the common case: a row that did not change at all
        }
        const std::size_t row = static_cast<std::size_t>(y / tileHeight - ty0) * columns;
        for (int x = inside.x; x < inside.x + inside.w; ++x) {
            // Only the low 24 bits count: a row can fail the memcmp above through the top byte
            // alone and still mark nothing.
            if (((a[x] ^ b[x]) & 0xFFFFFFu) != 0) dirty[row + (x / tileWidth - tx0)] = 1;
        }
    }
    // The boxes around 4-connected groups of changed tiles.
    std::vector<TileBox> boxes;
    std::vector<int> stack;
    for (int start = 0; start < columns * rows; ++start) {
        if (dirty[static_cast<std::size_t>(start)] != 1) continue;
        TileBox box{start % columns, start / columns, start % columns, start / columns};
        // Marked when pushed, not when popped, so a tile goes on the stack only once.
        dirty[static_cast<std::size_t>(start)] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            const int cx = t % columns;
            const int cy = t / columns;
            box = Union(box, {cx, cy, cx, cy});
            const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows) continue;
                const int k = n[1] * columns + n[0];
                if (dirty[static_cast<std::size_t>(k)] == 1) {
                    dirty[static_cast<std::size_t>(k)] = 2;
                    stack.push_back(k);
                }
            }
        }
        boxes.push_back(box);
    }
    if (boxes.size() > kMostBoxesToMerge) {
        // Changes all over (nothing this program draws): one rectangle around them all.
        TileBox all = boxes.front();
        for (const TileBox& box : boxes) all = Union(all, box);
        boxes.assign(1, all);
    }
    while (MergeCheapestPair(boxes, kMergeSlackTiles)) {
    }
    // Still too many: the cheapest pairs merge whatever they waste until the limit holds.
    while (boxes.size() > kMostRegions && MergeCheapestPair(boxes, -1)) {
    }
    std::vector<PixelRect> regions;
    for (const TileBox& box : boxes) {
        const PixelRect tiles{(tx0 + box.x0) * tileWidth, (ty0 + box.y0) * tileHeight,
                              (box.x1 - box.x0 + 1) * tileWidth,
                              (box.y1 - box.y0 + 1) * tileHeight};
        // Edge tiles can reach past the area or the frame; the cut keeps the scan below within
        // both.
        const PixelRect r = Intersect(tiles, inside);
        // Shrink to the changed pixels.
        int x0 = r.x + r.w;
        int y0 = r.y + r.h;
        int x1 = r.x - 1;
        int y1 = r.y - 1;
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::uint32_t* a =
                before.pixels + static_cast<std::ptrdiff_t>(y) * before.pitch_px;
            const std::uint32_t* b = after.pixels + static_cast<std::ptrdiff_t>(y) * after.pitch_px;
            for (int x = r.x; x < r.x + r.w; ++x) {
                if (((a[x] ^ b[x]) & 0xFFFFFFu) == 0) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        // The bounds started inside out, so x1 < x0 means that no changed pixel was found.
        if (x1 < x0) continue;
        if (alignStart) {
            // Only the start moves, and the size below is taken from it, so the right and bottom
            // edges stay. The start can land outside the area: with 8-pixel tiles, x 11 becomes 8
            // even if the area begins at 10.
            x0 = FloorTo(x0, tileWidth);
            y0 = FloorTo(y0, tileHeight);
        }
        regions.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    return regions;
}

// A partial row at the bottom is left out: 390 pixels of 16-pixel cells are 24 rows, so 384 pixels
// for kitty and 368 for sixel. Less than one row gives 0.
int PictureFrameHeight(TerminalGraphics graphics, int textHeight_px, int cellHeight_px) {
    cellHeight_px = std::max(1, cellHeight_px);
    const int rows = std::max(0, textHeight_px) / cellHeight_px;
    return (graphics == TerminalGraphics::kSixel ? std::max(0, rows - 1) : rows) * cellHeight_px;
}

// Cell sizes are used as divisors later, so they are raised to at least 1 here.
TerminalPicture::TerminalPicture(const TerminalPictureOptions& options) : options_(options) {
    options_.cellWidth_px = std::max(1, options_.cellWidth_px);
    options_.cellHeight_px = std::max(1, options_.cellHeight_px);
    options_.kittyCompress = options_.kittyCompress && KittyCompressionAvailable();
}

// The list of kitty pieces stays, so that the next whole update can still delete the old images.
void TerminalPicture::Invalidate() {
    valid_ = false;
}

std::string TerminalPicture::Clear() {
    Invalidate();
    return DeleteKittyPieces();
}

std::string TerminalPicture::DeleteKittyPieces() {
    std::string out;
    for (const KittyPiece& piece : kittyPieces_) out += KittyDeleteImage(piece.id);
    kittyPieces_.clear();
    return out;
}

std::uint32_t TerminalPicture::NextKittyId() {
    const std::uint32_t id = kittyNextId_;
    kittyNextId_ = kittyNextId_ >= 0x7FFFFFFFu ? 1 : kittyNextId_ + 1;
    return id;
}

// Rows and columns count from 1, and the pixels within the cell are lost: with 8x16 cells, x 20, y
// 35 is row 3, column 3. A kitty piece carries the remainder, here 4 and 3, in its placement.
void TerminalPicture::AppendCursor(std::string& out, int x, int y) const {
    out += "\x1b[";
    out += std::to_string(y / options_.cellHeight_px + 1);
    out.push_back(';');
    out += std::to_string(x / options_.cellWidth_px + 1);
    out.push_back('H');
}

void TerminalPicture::AppendPiece(std::string& out, const TerminalFrame& frame,
                                  const PixelRect& rect) {
    std::string cursor;
    AppendCursor(cursor, rect.x, rect.y);
    // Sixel pieces leave no image to delete later, so none is recorded.
    if (options_.graphics == TerminalGraphics::kSixel) {
        AppendSixel(out, frame, rect, options_.sixelRegisters, cursor);
        return;
    }
    out += cursor;
    KittyPlacement placement;
    placement.id = NextKittyId();
    // Rises with each piece, so that a fresh one hides the stale pixels of older images it covers
    // only in part.
    placement.z = kittyNextZ_++;
    placement.offsetX_px = rect.x % options_.cellWidth_px;
    placement.offsetY_px = rect.y % options_.cellHeight_px;
    placement.compress = options_.kittyCompress;
    AppendKittyImage(out, frame, rect, placement);
    // Pieces this one covers whole are gone from sight: free them.
    for (std::size_t i = 0; i < kittyPieces_.size();) {
        if (Contains(rect, kittyPieces_[i].rect)) {
            out += KittyDeleteImage(kittyPieces_[i].id);
            kittyPieces_.erase(kittyPieces_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Added after the loop above, or the piece would find itself covered and delete its own image.
    kittyPieces_.push_back({placement.id, rect});
}

// Compares the frame with the copy of the last one, builds the pieces that differ, then brings the
// copy up to date. An empty frame, or an area outside it, returns "" with empty stats and leaves
// the copy as it was.
std::string TerminalPicture::Update(const TerminalFrame& frame, const PixelRect& area) {
    last_ = {};
    std::string out;
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return out;
    const PixelRect inside = Intersect(area, {0, 0, frame.width, frame.height});
    if (inside.w <= 0) return out;
    const bool kitty = options_.graphics == TerminalGraphics::kKitty;
    // The sizes must match before the copy can be compared. The piece count is taken before this
    // update adds its own: 64 still allows a partial update, which may add up to 32, and 65 forces
    // a whole one.
    const bool whole =
        !valid_ || frame.width != width_ || frame.height != height_ || !SameRect(inside, area_) ||
        (kitty && (kittyPieces_.size() > static_cast<std::size_t>(kKittyMostPieces) ||
                   kittyNextZ_ > kKittyMostZ));
    std::vector<PixelRect> pieces;
    if (whole) {
        PixelRect all = inside;
        if (!kitty) {
            // A sixel picture starts at a cell's corner.
            const int x0 = FloorTo(all.x, options_.cellWidth_px);
            const int y0 = FloorTo(all.y, options_.cellHeight_px);
            // The size grows by what the start moved, to keep the far edges: with 8x16 cells, {10,
            // 20, 100, 50} becomes {8, 16, 102, 54}.
            all = {x0, y0, all.x + all.w - x0, all.y + all.h - y0};
        }
        pieces.push_back(all);
    } else {
        const TerminalFrame before{previous_.data(), width_, height_, width_};
        pieces = ChangedRegions(before, frame, inside, options_.cellWidth_px,
                                options_.cellHeight_px, !kitty);
    }
    // Holds the old images outside `kittyPieces_`, so that AppendPiece does not delete them early
    // and the list ends up with the new picture only.
    std::vector<KittyPiece> replaced;
    if (whole && kitty) {
        // The new picture goes on first, then the old pieces go: nothing shows through.
        replaced.swap(kittyPieces_);
        kittyNextZ_ = 0;
    }
    for (const PixelRect& piece : pieces) AppendPiece(out, frame, piece);
    for (const KittyPiece& piece : replaced) out += KittyDeleteImage(piece.id);

    // Keep the frame: all of it after a whole update, else only the pieces (every changed
    // pixel is in one of them).
    const auto keep = [&](const PixelRect& r) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            // Row by row, since the frame's pitch may differ from the copy's, which has no
            // padding.
            std::memcpy(previous_.data() + static_cast<std::ptrdiff_t>(y) * width_ + r.x,
                        frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch_px + r.x,
                        static_cast<std::size_t>(r.w) * sizeof(std::uint32_t));
        }
    };
    if (whole) {
        width_ = frame.width;
        height_ = frame.height;
        area_ = inside;
        previous_.resize(static_cast<std::size_t>(width_) * height_);
        keep({0, 0, width_, height_});
    } else {
        for (const PixelRect& piece : pieces) keep(piece);
    }
    valid_ = true;
    last_.whole = whole;
    last_.bytes = out.size();
    last_.pieces = std::move(pieces);
    return out;
}

}  // namespace tvq
