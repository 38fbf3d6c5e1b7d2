#pragma once

// Reading the program's screen back from a grabbed window picture, for the end-to-end suites.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <thread>

#include "device/graphics_screen.h"
#include "device/machine/font.h"
#include "device/machine/software_screen.h"
#include "e2e/x_session.h"

namespace tvq::e2e {

inline std::uint32_t Rgb(PaletteColor color) {
    return PaletteColorToArgb(color) & 0xFFFFFF;
}

inline const std::uint32_t kBackgroundRgb = Rgb(MakePaletteColor(0, 0, 48));
inline const std::uint32_t kTextRgb = Rgb(MakePaletteColor(63, 63, 21));
inline const std::uint32_t kSelectedRgb = Rgb(MakePaletteColor(48, 0, 0));
inline const std::uint32_t kWhiteRgb = Rgb(MakePaletteColor(63, 63, 63));

// Where screen pixel (x, y) lies in a window of the given size: the middle of its scaled
// square, the picture centred.
struct WindowPoint {
    int x = 0;
    int y = 0;
};
inline WindowPoint ToWindow(int windowWidth, int windowHeight, int x, int y) {
    const int scale =
        std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
    const int offsetX = (windowWidth - kScreenWidth * scale) / 2;
    const int offsetY = (windowHeight - kScreenHeight * scale) / 2;
    return {offsetX + x * scale + scale / 2, offsetY + y * scale + scale / 2};
}

// The pixel of screen coordinate (x, y), whatever the window's scale.
inline std::uint32_t At(const Picture& p, int x, int y) {
    const WindowPoint w = ToWindow(p.width, p.height, x, y);
    return p.At(w.x, w.y);
}

// Whether the text cells from (row, column) show `text` in `ink` on the background.
inline bool ShowsText(const Picture& p, int row, int column, std::string_view text,
                      std::uint32_t ink) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = kFont8x16[static_cast<unsigned char>(text[i])];
        const int x0 = (column - 1 + static_cast<int>(i)) * kCellWidth;
        const int y0 = (row - 1) * kCellHeight;
        for (int gy = 0; gy < kCellHeight; ++gy) {
            for (int gx = 0; gx < kCellWidth; ++gx) {
                const bool set = (glyph[gy] & (0x80 >> gx)) != 0;
                if (At(p, x0 + gx, y0 + gy) != (set ? ink : kBackgroundRgb)) return false;
            }
        }
    }
    return true;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace tvq::e2e
