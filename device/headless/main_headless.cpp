// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The headless executable: the machine over the headless host and the program's start-up.
// telvardiquosmena-headless [--scale N] < commands
// telvardiquosmena-headless --fit WxH | --start-scale WxH [--scale N]: the fit rule's answer
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/startup.h"
#include "device/headless/headless_host.h"
#include "device/machine/host_mouse_driver.h"
#include "device/machine/machine_screen.h"
#include "device/machine/program_name.h"
#include "device/machine/viewport.h"
#include "device/machine/window_fit.h"

namespace {

// Either answers one question about how the picture fits and ends, or runs the whole program over
// a host without a display. The arguments are read first, and one that does not fit ends the run
// with the usage text before a host exists. A fit question prints its numbers and returns a status
// without building the machine. Otherwise the screen takes over the host, the mouse driver is
// built on that screen, and the start-up gets both.
constexpr int kMaxShotScale = 8;

int Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: %s-headless [--scale N]\n"
                 "       %s-headless --fit WIDTHxHEIGHT\n"
                 "       %s-headless --start-scale WIDTHxHEIGHT [--scale N]\n"
                 "Reads one command a line on standard input: a key (G, Up, Alt+F1, Ctrl+C),\n"
                 "click X Y, release, wait MS, shot FILE (a PNG, N times 640 x 480; N is 1 to "
                 "%d),\n"
                 "paste TEXT (as Ctrl+V pastes it on the desktop).\n"
                 "Writes the title, the clipboard and each beep as lines on standard output.\n"
                 "--fit prints where the picture goes in a room of that many pixels (a window,\n"
                 "a full screen): X Y W H. --start-scale prints the scale a desktop window\n"
                 "opens at in a usable area of that size, at most N.\n",
                 tvq::kProgramName, tvq::kProgramName, tvq::kProgramName, kMaxShotScale);
    return to == stdout ? 0 : 2;
}

// WIDTHxHEIGHT, each 0 to 99999.
bool ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    // Five characters a side at most, so neither number can overflow an int: 640x480 has its x at
    // 3 and three characters after it.
    if (x == std::string_view::npos || x == 0 || x > 5 || text.size() - x - 1 > 5) return false;
    const auto whole = [](std::string_view digits, int& value) {
        const char* end = digits.data() + digits.size();
        const auto [at, error] = std::from_chars(digits.data(), end, value);
        // from_chars accepts a leading minus and stops at the first character that is no digit, so
        // these tests refuse a sign, an empty side and a tail as in 640x480x.
        return error == std::errc() && at == end && !digits.empty() && digits[0] != '-' &&
               digits[0] != '+';
    };
    return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

}  // namespace

int main(int argc, char** argv) {
    enum class Ask { kRun, kFit, kStartScale };
    Ask ask = Ask::kRun;
    int scale = 1;
    bool scaleGiven = false;
    int width = 0;
    int height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") return Usage(stdout);
        if (option == "--scale" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            // One digit only, so 08 and 2x are refused; a value that fails here falls through to
            // the usage below.
            if (value.size() == 1 && value[0] >= '1' && value[0] - '0' <= kMaxShotScale) {
                scale = value[0] - '0';
                scaleGiven = true;
                continue;
            }
        }
        // The test on ask comes before the size is read, so a second question is refused.
        if ((option == "--fit" || option == "--start-scale") && i + 1 < argc && ask == Ask::kRun &&
            ParseSize(argv[++i], width, height)) {
            ask = option == "--fit" ? Ask::kFit : Ask::kStartScale;
            continue;
        }
        return Usage(stderr);
    }
    if (ask == Ask::kFit) {
        // Checked after the loop, so the order of --scale and --fit does not matter.
        if (scaleGiven) return Usage(stderr);
        const tvq::PixelRect picture = tvq::FitPicture(width, height);
        std::printf("%d %d %d %d\n", picture.x, picture.y, picture.w, picture.h);
        // A failed write, as to a full disk, shows at the latest in the flush and becomes status
        // 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (ask == Ask::kStartScale) {
        // 0 tells StartScale that no --scale was given, which the default of 1 could not.
        std::printf("%d\n", tvq::StartScale(width, height, nullptr, scaleGiven ? scale : 0));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    tvq::MachineScreen screen(
        std::make_unique<tvq::HeadlessHost>(STDIN_FILENO, stdout, stderr, scale));
    tvq::HostMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
