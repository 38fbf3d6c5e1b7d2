// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Reading the program's screen back from a grabbed window picture, and waiting for it, for
// the end-to-end suites; the screen pixels they press, from the screen's layout.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <thread>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "device/screen_layout.h"
#include "support/picture.h"
#include "support/text_cells.h"

namespace tvq::e2e {

inline std::uint32_t Rgb(PaletteColor color) {
    return PaletteColorToArgb(color) & 0xFFFFFF;
}

inline const std::uint32_t kBackgroundRgb = Rgb(MakePaletteColor(0, 0, 48));
inline const std::uint32_t kTextRgb = Rgb(MakePaletteColor(63, 63, 21));
inline const std::uint32_t kSelectedRgb = Rgb(MakePaletteColor(48, 0, 0));
inline const std::uint32_t kWhiteRgb = Rgb(MakePaletteColor(63, 63, 63));

// Where screen pixel (x, y) lies in a window of the given size: the middle of its scaled
// square, the picture where the one fit rule puts it.
struct WindowPoint {
    int x = 0;
    int y = 0;
};
inline WindowPoint ToWindow(int windowWidth, int windowHeight, int x, int y) {
    const PixelRect picture = FitPicture(windowWidth, windowHeight);
    if (picture.w <= 0) return {};
    return {picture.x + (2 * x + 1) * picture.w / (2 * kScreenWidth),
            picture.y + (2 * y + 1) * picture.h / (2 * kScreenHeight)};
}

// The pixel of screen coordinate (x, y), whatever the window's scale.
inline std::uint32_t At(const Picture& p, int x, int y) {
    const WindowPoint w = ToWindow(p.width, p.height, x, y);
    return p.At(w.x, w.y);
}

// Whether the text cells from (row, column) show `text` in `ink` on the background.
inline bool ShowsText(const Picture& p, int row, int column, std::string_view text,
                      std::uint32_t ink) {
    return CellsShow(row, column, text, [&](int x, int y, bool set) {
        return At(p, x, y) == (set ? ink : kBackgroundRgb);
    });
}

// The level shown by the readout field at `column`, or -1 when it shows none.
inline int ShownLevel(const Picture& p, int column) {
    for (int level = 0; level < 64; ++level) {
        const char digits[3] = {"0123456789ABCDEF"[level / 16], "0123456789ABCDEF"[level % 16], 0};
        if (ShowsText(p, 28, column, digits, kTextRgb)) return level;
    }
    return -1;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls a condition until it holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, double timeout_s) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (condition()) return true;
        if (SecondsSince(start) > timeout_s) return false;
        SleepMs(30);
    }
}

// Screen pixels the suites press: the middle of each button under the swatch.
inline constexpr int kButtonsMiddleY = (kButtonsTop + kButtonsBottom) / 2;
inline constexpr ScreenPoint kResetButton{(kButtonsLeft + kButtonsDivider) / 2, kButtonsMiddleY};
inline constexpr ScreenPoint kExitButton{(kButtonsDivider + kButtonsRight) / 2, kButtonsMiddleY};
// A pixel of the level rows of meter m where `level` is under the pointer.
inline constexpr ScreenPoint LevelRow(Meter m, int level) {
    return {kMeterPlaces[static_cast<int>(m)].frameLeft + kStripWidth / 2 - 2,
            kMeterTop + (63 - level) * kLevelRowHeight};
}

// Start-up has drawn everything once the divider of the buttons, its last stroke, shows
// (with the background and the readout's placeholders).
inline bool StartUpDrawn(const Picture& p) {
    return At(p, 3, 3) == kBackgroundRgb && At(p, kButtonsDivider, kButtonsMiddleY) == kWhiteRgb &&
           ShowsText(p, kReadoutRow, 1, "     00       00      00", kTextRgb);
}

}  // namespace tvq::e2e
