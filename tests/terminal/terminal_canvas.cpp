// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "terminal/terminal_canvas.h"

#include <zlib.h>

#include <algorithm>
#include <map>

#include "device/terminal/base64.h"
#include "device/terminal/sixel.h"

namespace tvq::testing {

namespace {

// Numbers of "a;b;c" (-1 where empty).
std::vector<int> Numbers(std::string_view text) {
    // The list starts with one -1, so it is never empty and callers may read the first number
    // unchecked: "" gives {-1} and "5;;12" gives {5, -1, 12}.
    std::vector<int> values{-1};
    for (const char c : text) {
        if (c == ';') {
            values.push_back(-1);
        } else if (c >= '0' && c <= '9') {
            // max turns the -1 of a still empty number into 0 before the first digit is added, so
            // "12" goes -1, 1, 12. Bytes other than digits and semicolons are passed over.
            values.back() = std::max(0, values.back()) * 10 + (c - '0');
        }
    }
    return values;
}

// Splits "a=T,f=24" into a map. A piece without '=' is dropped, and of two pairs with the same key
// the later one stays.
std::map<std::string, std::string> KittyKeys(std::string_view keys) {
    std::map<std::string, std::string> result;
    std::size_t at = 0;
    while (at < keys.size()) {
        std::size_t comma = keys.find(',', at);
        // With no comma left the pair runs to the end, and the step past the "comma" below then
        // ends the loop.
        if (comma == std::string_view::npos) comma = keys.size();
        const std::string_view pair = keys.substr(at, comma - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos) {
            result[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        }
        at = comma + 1;
    }
    return result;
}

// The default stands in only for an absent key. stoi takes a sign, which a negative z needs, and
// throws on a value that does not begin with a number.
int NumberOr(const std::map<std::string, std::string>& keys, const std::string& key, int missing) {
    const auto found = keys.find(key);
    return found == keys.end() ? missing : std::stoi(found->second);
}

}  // namespace

// The sixel layer starts as kUnpainted. Painted colours leave the top byte zero, so a pixel
// painted black (0) still differs from one that nothing painted.
TerminalCanvas::TerminalCanvas(int width, int height, int cellWidth, int cellHeight)
    : width_(width),
      height_(height),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      sixel_(static_cast<std::size_t>(width) * height, kUnpainted) {}

// Keeps the first reason only, and returns false so that callers can report and leave in one
// statement.
bool TerminalCanvas::Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
}

// Composes into a copy of the sixel layer, which itself stays as it was: once an image is deleted,
// the sixel pixels under it show again.
std::vector<std::uint32_t> TerminalCanvas::Pixels() const {
    std::vector<std::uint32_t> shown = sixel_;
    std::vector<const Image*> order;
    for (const Image& image : images_) order.push_back(&image);
    std::stable_sort(order.begin(), order.end(), [](const Image* a, const Image* b) {
        return a->z != b->z ? a->z < b->z : a->order < b->order;
    });
    for (const Image* image : order) {
        for (int y = 0; y < image->h; ++y) {
            for (int x = 0; x < image->w; ++x) {
                const int cx = image->x + x;
                const int cy = image->y + y;
                // FinishKitty refuses pictures past the right and bottom edges, but not a negative
                // offset, so the clip here is what keeps every index inside the area.
                if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) continue;
                shown[static_cast<std::size_t>(cy) * width_ + cx] =
                    image->pixels[static_cast<std::size_t>(y) * image->w + x];
            }
        }
    }
    return shown;
}

// Cursor, pixels, images and a half-received kitty picture carry over between calls, but each
// escape sequence must be whole within one call. What came before a failure stays applied.
bool TerminalCanvas::Apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != '\x1b') {
            ++i;  // text: nothing the picture shows
            continue;
        }
        if (i + 1 >= bytes.size()) return Fail("output ends in ESC");
        const char kind = bytes[i + 1];
        if (kind == '[') {
            // Parameter and intermediate bytes lie below 0x40, so the first byte from 0x40 to 0x7E
            // ends the sequence and names the command.
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            if (end >= bytes.size()) return Fail("unfinished CSI");
            const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
            if (bytes[end] == 'H') {
                // Rows and columns count from 1 on the wire and from 0 here; an empty or zero
                // number means 1. "3;5" gives row 2, column 4, and a bare CSI H gives the top left
                // cell.
                const std::vector<int> n = Numbers(parameters);
                cursorRow_ = std::max(1, n[0]) - 1;
                cursorColumn_ = n.size() > 1 ? std::max(1, n[1]) - 1 : 0;
            }
            i = end + 1;
            continue;
        }
        if (kind == 'P' || kind == '_' || kind == ']') {
            const std::size_t end = bytes.find("\x1b\\", i + 2);
            if (end == std::string_view::npos) return Fail("unterminated string sequence");
            const std::string_view body = bytes.substr(i + 2, end - i - 2);
            // Moved past the terminator before the body is looked at, so that each continue below
            // goes on at the next sequence.
            i = end + 2;
            if (kind == 'P') {
                // The first q parts the parameters from the picture data: "0;1;0q..." hands
                // "0;1;0" to Sixel. A device control string without a q is skipped.
                const std::size_t q = body.find('q');
                if (q == std::string_view::npos) continue;
                if (!Sixel(body.substr(0, q), body.substr(q + 1))) return false;
            } else if (kind == '_' && !body.empty() && body[0] == 'G') {
                if (!Kitty(body.substr(1))) return false;
            }
            continue;
        }
        // Other escapes are taken as two bytes long; whatever follows them is skipped as text.
        i += 2;
    }
    return true;
}

bool TerminalCanvas::Sixel(std::string_view parameters, std::string_view data) {
    const std::vector<int> p = Numbers(parameters);
    // P2 = 1 makes zero bits leave the pixels alone, which paint below relies on. A missing P2
    // fails as well.
    if (p.size() < 2 || p[1] != 1) return Fail("sixel picture not transparent (P2 != 1)");
    ++sixelPictures_;
    const int left = cursorColumn_ * cellWidth_;
    const int top = cursorRow_ * cellHeight_;
    // While these are -1 paint refuses to set a pixel, so the raster attributes must come before
    // the first painted one.
    int rasterW = -1;
    int rasterH = -1;
    // The colour of each register, kUnpainted until defined.
    std::vector<std::uint32_t> registers(kSixelMaxRegisters, kUnpainted);
    int colour = -1;
    int x = 0;
    int band = 0;
    std::size_t i = 0;
    // Reads digits from i and leaves i on the first byte that is not one; -1 means there were
    // none.
    const auto number = [&]() {
        int v = 0;
        bool any = false;
        while (i < data.size() && data[i] >= '0' && data[i] <= '9') {
            v = v * 10 + (data[i] - '0');
            ++i;
            any = true;
        }
        return any ? v : -1;
    };
    // Paints one column of six pixels count times, the lowest bit on top: '?' is 0 and paints
    // nothing, '@' is 1 and paints the top pixel, '~' is 63 and paints all six. x moves on for
    // blank columns too, so only set bits are held to the raster size, but even a blank needs a
    // defined register.
    const auto paint = [&](int bits, int count) {
        if (colour < 0 || registers[static_cast<std::size_t>(colour)] == kUnpainted) {
            return Fail("sixel uses an undefined register");
        }
        const std::uint32_t rgb = registers[static_cast<std::size_t>(colour)];
        for (int k = 0; k < count; ++k, ++x) {
            for (int r = 0; r < 6; ++r) {
                if ((bits & (1 << r)) == 0) continue;
                const int py = band * 6 + r;
                if (rasterW < 0 || x >= rasterW || py >= rasterH) {
                    return Fail("sixel paints beyond its raster attributes");
                }
                const int cx = left + x;
                const int cy = top + py;
                if (cx >= width_ || cy >= height_) return Fail("sixel paints beyond the area");
                sixel_[static_cast<std::size_t>(cy) * width_ + cx] = rgb;
            }
        }
        return true;
    };
    while (i < data.size()) {
        const char c = data[i];
        if (c == '"') {
            ++i;
            std::vector<int> raster;
            raster.push_back(number());
            while (i < data.size() && data[i] == ';') {
                ++i;
                raster.push_back(number());
            }
            // The first two numbers are the pixel aspect ratio, which 1;1 makes square.
            if (raster.size() != 4 || raster[0] != 1 || raster[1] != 1) {
                return Fail("sixel raster attributes not \"1;1;W;H");
            }
            rasterW = raster[2];
            rasterH = raster[3];
        } else if (c == '#') {
            ++i;
            std::vector<int> v;
            v.push_back(number());
            while (i < data.size() && data[i] == ';') {
                ++i;
                v.push_back(number());
            }
            if (v[0] < 0 || v[0] >= kSixelMaxRegisters) return Fail("sixel register out of range");
            // One number selects a register; five define it first: "#3;2;100;0;0" makes register 3
            // pure red, in percent, and selects it.
            if (v.size() == 5) {
                if (v[1] != 2) return Fail("sixel colour not RGB");
                if (v[2] > 100 || v[3] > 100 || v[4] > 100) return Fail("sixel percentage > 100");
                registers[static_cast<std::size_t>(v[0])] =
                    (static_cast<std::uint32_t>(SixelPercentTo8(v[2])) << 16) |
                    (static_cast<std::uint32_t>(SixelPercentTo8(v[3])) << 8) |
                    static_cast<std::uint32_t>(SixelPercentTo8(v[4]));
            } else if (v.size() != 1) {
                return Fail("sixel colour with a wrong count of numbers");
            }
            colour = v[0];
        } else if (c == '!') {
            ++i;
            const int count = number();
            // The count must be at least 1 and the sixel must follow at once: "!12~" paints twelve
            // full columns.
            if (count < 1 || i >= data.size() || data[i] < '?' || data[i] > '~') {
                return Fail("bad sixel repeat");
            }
            if (!paint(data[i] - '?', count)) return false;
            ++i;
        } else if (c >= '?' && c <= '~') {
            if (!paint(c - '?', 1)) return false;
            ++i;
        } else if (c == '$') {
            // Back to the left edge of the same band, so that another colour can fill in the
            // pixels the last one left.
            x = 0;
            ++i;
        } else if (c == '-') {
            x = 0;
            // A band is six pixel rows, so band 2 starts 12 pixels below the picture's top.
            ++band;
            ++i;
        } else {
            return Fail(std::string("unexpected byte in sixel data: ") + c);
        }
    }
    // As xterm with sixel scrolling on: the cursor ends on the text row below the picture, in
    // its column.
    if (rasterH > 0) cursorRow_ += (rasterH + cellHeight_ - 1) / cellHeight_;
    return true;
}

// Takes one chunk. The first carries all the keys, which are kept for FinishKitty; the later ones
// add only data. A delete is accepted only between pictures, since inside one it fails as a
// continuation without m.
bool TerminalCanvas::Kitty(std::string_view body) {
    const std::size_t semicolon = body.find(';');
    const std::string_view keys = body.substr(0, semicolon);
    const std::string_view payload =
        semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
    if (payload.size() > 4096) return Fail("kitty chunk over 4096 bytes");
    const auto k = KittyKeys(keys);
    if (!kittyOpen_) {
        const auto action = k.find("a");
        if (action != k.end() && action->second == "d") {
            const auto what = k.find("d");
            const std::string d = what == k.end() ? "a" : what->second;
            if (d == "A" || d == "a") {
                // Capital and small letters do the same here, because an image and its placement
                // are one record.
                images_.clear();
            } else if (d == "I" || d == "i") {
                // A missing id becomes 0, which matches nothing, as FinishKitty takes no picture
                // with id 0.
                const auto id = static_cast<std::uint32_t>(NumberOr(k, "i", 0));
                std::erase_if(images_, [id](const Image& image) { return image.id == id; });
            } else {
                return Fail("kitty delete of an unexpected kind: " + d);
            }
            return true;
        }
        if (action == k.end() || action->second != "T") return Fail("kitty command not a=T or a=d");
        kittyKeys_ = std::string(keys);
        kittyData_.clear();
        kittyOpen_ = true;
    } else if (k.size() > 2 || k.count("m") == 0) {
        return Fail("kitty continuation chunk with keys besides m and q");
    }
    // Decoded chunk by chunk rather than after joining, so that a split inside a base64 group is
    // noticed.
    const auto decoded = Base64Decode(payload);
    if (!decoded) return Fail("kitty chunk is not base64 on its own");
    kittyData_ += *decoded;
    // A missing m counts as 0, so a picture sent in one chunk is finished at once.
    if (NumberOr(k, "m", 0) == 1) return true;
    // Closed before the checks, so that a refused picture does not make the next command look like
    // a continuation.
    kittyOpen_ = false;
    return FinishKitty();
}

bool TerminalCanvas::FinishKitty() {
    const auto k = KittyKeys(kittyKeys_);
    // The defaults in these checks are chosen so that leaving out the key fails too.
    if (NumberOr(k, "f", 32) != 24) return Fail("kitty picture not f=24");
    if (NumberOr(k, "C", 0) != 1) return Fail("kitty picture moves the cursor (no C=1)");
    if (NumberOr(k, "q", 0) != 2) return Fail("kitty picture asks for replies (no q=2)");
    Image image;
    image.id = static_cast<std::uint32_t>(NumberOr(k, "i", 0));
    image.z = NumberOr(k, "z", 0);
    image.w = NumberOr(k, "s", 0);
    image.h = NumberOr(k, "v", 0);
    const int offsetX = NumberOr(k, "X", 0);
    const int offsetY = NumberOr(k, "Y", 0);
    if (image.id == 0) return Fail("kitty picture without i=");
    if (offsetX >= cellWidth_ || offsetY >= cellHeight_) return Fail("kitty offset beyond a cell");
    // The offset is in pixels within the cursor's cell: column 10 with cells 8 wide and X=3 gives
    // x = 83.
    image.x = cursorColumn_ * cellWidth_ + offsetX;
    image.y = cursorRow_ * cellHeight_ + offsetY;
    if (image.x + image.w > width_ || image.y + image.h > height_) {
        return Fail("kitty picture beyond the area");
    }
    const std::size_t size = static_cast<std::size_t>(image.w) * image.h * 3;
    std::string rgb = kittyData_;
    const auto compression = k.find("o");
    if (compression != k.end()) {
        if (compression->second != "z") return Fail("kitty compression not o=z");
        // The buffer is exactly the expected size: longer data makes uncompress fail, and shorter
        // data leaves length below size.
        rgb.assign(size, '\0');
        uLongf length = static_cast<uLongf>(size);
        if (uncompress(reinterpret_cast<Bytef*>(rgb.data()), &length,
                       reinterpret_cast<const Bytef*>(kittyData_.data()),
                       static_cast<uLong>(kittyData_.size())) != Z_OK ||
            length != size) {
            return Fail("kitty data does not inflate to the picture's size");
        }
    }
    if (rgb.size() != size) return Fail("kitty data not s x v x 3 bytes");
    image.pixels.resize(static_cast<std::size_t>(image.w) * image.h);
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
        // Through unsigned char, since a signed 0xFF would widen to 0xFFFFFFFF and fill the other
        // channels.
        image.pixels[p] =
            (static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[p * 3])) << 16) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[p * 3 + 1])) << 8) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[p * 3 + 2]));
    }
    // A picture with the number of one already shown replaces it.
    std::erase_if(images_, [&](const Image& old) { return old.id == image.id; });
    // A new number each time, so a replacement is drawn above the older images of the same z.
    image.order = order_++;
    images_.push_back(std::move(image));
    return true;
}

}  // namespace tvq::testing
