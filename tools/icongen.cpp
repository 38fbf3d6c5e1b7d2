// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// icongen <icon-dir> <window-icon.cpp> <screenshot.png> [<web-icon-dir>]
//
// Draws the program's icon with the program itself: runs the real start-up on the headless
// machine, mixes a colour with the program's own key commands, then crops the three meter
// columns and the swatch out of the presented frame, sets them side by side on a transparent
// square and scales them sharply (nearest pixel) to each icon size. Writes
//   <icon-dir>/<N>x<N>/apps/telvardiquosmena.png   for N = 16, 20, 24, 32, 40, 48, 64, 128,
//                       256 (the desktop's sizes, and those Windows asks for at 100-250 %),
//   <window-icon.cpp>   the window's icon as ARGB pixels, at each of kWindowIconSizes,
//   <screenshot.png>    the whole screen at that mix,
//   <web-icon-dir>/icon-{32,192,512}.png and icon-maskable-512.png   the page's icons; the
//                       maskable one is opaque, the picture inside the middle's safe circle.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "device/machine/program_name.h"
#include "device/machine/window_icon.h"
#include "device/mouse_interrupt.h"
#include "device/png/png_file.h"
#include "device/testing/simulated_machine.h"

namespace {

constexpr int kIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

// The icon's mix, as levels: a warm orange that sets the three meters apart.
constexpr int kBlue = 8;
constexpr int kGreen = 40;
constexpr int kRed = 63;

struct Rect {
    int x0, y0, x1, y1;  // both corners inside
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// The meter columns' frames and the swatch frame share their top and bottom.
constexpr Rect kMeters{19, 61, 211, 381};
constexpr Rect kSwatch{280, 61, 600, 381};
constexpr int kGap = 16;     // background between the meters and the swatch
constexpr int kMargin = 12;  // background around both

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t& At(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

Image Blank(int width, int height, std::uint32_t fill) {
    return {width, height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, fill)};
}

// The screen at the icon's mix, after start-up and the key commands that set it.
std::vector<std::uint32_t> MixedScreen() {
    tvq::SimulatedMachine screen;
    screen.SetClock(36000.0);  // the 0.1 s pause after every step ends on this clock
    tvq::NoMouseDriver noMouse;
    tvq::Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    const std::string up = "Up";
    for (auto [channel, level] : {std::pair{"B", kBlue}, {"G", kGreen}, {"R", kRed}}) {
        screen.QueueKey(channel);
        for (int i = 0; i < level; ++i) screen.QueueKey(up);
    }
    while (screen.PendingKeys() > 0) program.MainLoopPass();
    screen.PresentNow();
    return screen.LastPresentedFrame();
}

// The meters and the swatch side by side with a margin of the screen's background.
Image Composite(const std::vector<std::uint32_t>& frame) {
    const auto pixel = [&](int x, int y) {
        return frame[static_cast<std::size_t>(y) * tvq::kScreenWidth + x];
    };
    const std::uint32_t background = pixel(3, 3);
    Image out = Blank(kMargin + kMeters.Width() + kGap + kSwatch.Width() + kMargin,
                      kMargin + kMeters.Height() + kMargin, background);
    for (int y = 0; y < kMeters.Height(); ++y) {
        for (int x = 0; x < kMeters.Width(); ++x) {
            out.At(kMargin + x, kMargin + y) = pixel(kMeters.x0 + x, kMeters.y0 + y);
        }
        for (int x = 0; x < kSwatch.Width(); ++x) {
            out.At(kMargin + kMeters.Width() + kGap + x, kMargin + y) =
                pixel(kSwatch.x0 + x, kSwatch.y0 + y);
        }
    }
    return out;
}

// `source` fitted into a transparent size x size square, centred, nearest pixel.
Image Scaled(const Image& source, int size) {
    Image out = Blank(size, size, 0x00000000u);
    const double scale = static_cast<double>(size) / std::max(source.width, source.height);
    const int width = std::max(1, static_cast<int>(source.width * scale + 0.5));
    const int height = std::max(1, static_cast<int>(source.height * scale + 0.5));
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;
    for (int y = 0; y < height; ++y) {
        const int sy =
            std::min(source.height - 1, static_cast<int>((y + 0.5) * source.height / height));
        for (int x = 0; x < width; ++x) {
            const int sx =
                std::min(source.width - 1, static_cast<int>((x + 0.5) * source.width / width));
            out.At(left + x, top + y) = source.At(sx, sy);
        }
    }
    return out;
}

bool WriteRgbaPng(const Image& image, const std::filesystem::path& path) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.argb.size() * 4);
    for (const std::uint32_t p : image.argb) {
        rgba.push_back(static_cast<std::uint8_t>(p >> 16));
        rgba.push_back(static_cast<std::uint8_t>(p >> 8));
        rgba.push_back(static_cast<std::uint8_t>(p));
        rgba.push_back(static_cast<std::uint8_t>(p >> 24));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

// Every size of the window's icon, in window_icon.h's order.
bool WriteIconSource(const Image& composite, const std::filesystem::path& path) {
    std::ofstream out(path);
    out << "// Generated by icongen from the program's own screen; do not edit.\n"
        << "#include \"device/machine/window_icon.h\"\n\n"
        << "const std::uint32_t tvq::kWindowIconArgb[tvq::kWindowIconPixels] = {\n";
    char hex[16];
    std::size_t written = 0;
    for (const int size : tvq::kWindowIconSizes) {
        out << "    // " << size << " x " << size << "\n";
        const Image icon = Scaled(composite, size);
        for (std::size_t i = 0; i < icon.argb.size(); ++i) {
            std::snprintf(hex, sizeof hex, "0x%08X,", static_cast<unsigned>(icon.argb[i]));
            out << (i % 8 == 0 ? "    " : " ") << hex << (i % 8 == 7 ? "\n" : "");
        }
        written += icon.argb.size();
    }
    out << "};\n";
    return static_cast<bool>(out) && written == tvq::kWindowIconPixels;
}

}  // namespace

// The composite on an opaque square of the screen's background, small enough that its corners
// stay inside the circle of 80 % of the size that every mask keeps.
Image Maskable(const Image& composite, int size) {
    const std::uint32_t background = composite.At(0, 0);
    Image out = Blank(size, size, background);
    const int inner = size * 64 / 100;
    const Image picture = Scaled(composite, inner);
    const int offset = (size - inner) / 2;
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            const std::uint32_t p = picture.At(x, y);
            if ((p >> 24) != 0) out.At(offset + x, offset + y) = p;
        }
    }
    return out;
}

bool WriteWebIcons(const Image& composite, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const int size : {32, 192, 512}) {
        if (!WriteRgbaPng(Scaled(composite, size),
                          dir / ("icon-" + std::to_string(size) + ".png"))) {
            return false;
        }
    }
    return WriteRgbaPng(Maskable(composite, 512), dir / "icon-maskable-512.png");
}

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: icongen <icon-dir> <window-icon.cpp> <screenshot.png> "
                     "[<web-icon-dir>]\n");
        return 2;
    }
    const std::filesystem::path iconDir = argv[1];
    const std::vector<std::uint32_t> frame = MixedScreen();
    const Image composite = Composite(frame);
    for (const int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = iconDir / name / "apps";
        std::filesystem::create_directories(dir);
        if (!WriteRgbaPng(Scaled(composite, size),
                          dir / (std::string(tvq::kProgramName) + ".png"))) {
            std::fprintf(stderr, "icongen: cannot write the %s icon in %s\n", name.c_str(),
                         dir.c_str());
            return 1;
        }
    }
    const std::filesystem::path source = argv[2];
    if (source.has_parent_path()) std::filesystem::create_directories(source.parent_path());
    if (!WriteIconSource(composite, source)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!tvq::WriteArgbPng(frame.data(), tvq::kScreenWidth, tvq::kScreenHeight, argv[3])) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc == 5 && !WriteWebIcons(composite, argv[4])) {
        std::fprintf(stderr, "icongen: cannot write the page's icons in %s\n", argv[4]);
        return 1;
    }
    return 0;
}
