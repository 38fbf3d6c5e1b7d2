// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The terminal program in kitty, end to end: kitty draws with OpenGL, which Mesa's llvmpipe
// gives it on Wayland, so it runs on a weston nested in a private Xvfb (under Xvfb itself
// Mesa hands kitty's frames to X in the wrong pixel size); the picture is read from weston's
// output window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "device/png/png_file.h"
#include "device/screen_layout.h"
#include "e2e/x_session.h"
#include "support/child_process.h"
#include "support/failure_picture.h"
#include "support/on_path.h"
#include "support/runtime_dir.h"
#include "terminal/golden_with_arrow.h"

namespace tvq {
namespace {

using e2e::XvfbServer;
using testing::GoldenWithArrow;

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<ScreenPoint> Corner(const Picture& picture, std::uint32_t rgb) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != rgb) continue;
            // The first row with the colour; its leftmost pixel on that row.
            return ScreenPoint{x, y};
        }
    }
    return std::nullopt;
}

TEST(KittyProgram, StartUpPictureIsTheGoldenToThePixelAndKeysWork) {
    REQUIRE_TOOL("kitty");
    REQUIRE_TOOL("weston");
    REQUIRE_TOOL("xwininfo");
    XvfbServer x(1400, 1000);
    ASSERT_TRUE(x.Ok());
    RuntimeDir runtime;
    const std::string socket = "tvq-kitty-" + std::to_string(getpid());
    ChildLaunch compositor;
    compositor.argv = {"weston",
                       "--no-config",
                       "--idle-time=0",
                       "--socket=" + socket,
                       "--backend=x11-backend.so",
                       "--use-pixman",
                       "--width=1200",
                       "--height=900"};
    compositor.environment = {{"XDG_RUNTIME_DIR", runtime.Path()}, {"DISPLAY", x.Display()}};
    compositor.unset = {"WAYLAND_DISPLAY"};
    compositor.ownProcessGroup = true;
    compositor.endsWithTest = true;
    compositor.endSignal = SIGTERM;
    compositor.endGrace_s = 1.0;
    ChildProcess weston(compositor);
    ASSERT_TRUE(weston.Started()) << weston.StartError();
    const std::string socketPath = runtime.Path() + "/" + socket;
    double end = Seconds() + 20.0;
    struct stat st {};
    while (Seconds() < end && stat(socketPath.c_str(), &st) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(stat(socketPath.c_str(), &st), 0) << "weston did not start";

    // A window where the picture is at scale 1 (it fills more than 85 % of the height).
    ChildLaunch terminal;
    terminal.argv = {"kitty",
                     "--config",
                     "NONE",
                     "-o",
                     "linux_display_server=wayland",
                     "-o",
                     "initial_window_width=720",
                     "-o",
                     "initial_window_height=540",
                     "-o",
                     "remember_window_size=no",
                     TVQ_PROGRAM_PATH};
    terminal.environment = {{"XDG_RUNTIME_DIR", runtime.Path()},
                            {"WAYLAND_DISPLAY", socket},
                            {"LIBGL_ALWAYS_SOFTWARE", "1"}};
    terminal.unset = {"DISPLAY", "TMUX", "STY"};
    terminal.ownProcessGroup = true;
    terminal.endsWithTest = true;
    terminal.endSignal = SIGTERM;
    terminal.endGrace_s = 1.0;
    ChildProcess kitty(terminal);
    ASSERT_TRUE(kitty.Started()) << kitty.StartError();

    // The whole screen: weston's output window and kitty inside it.
    const std::string info = x.Run({"xwininfo", "-root"});
    const std::size_t id = info.find("Window id: ");
    ASSERT_NE(id, std::string::npos) << info;
    const unsigned long root = std::stoul(info.substr(id + 11), nullptr, 16);
    const std::vector<std::uint32_t> expected = GoldenWithArrow();
    const std::uint32_t background = expected[std::size_t{kScreenWidth} * 10 + kScreenWidth / 2];
    const auto inGolden = Corner(Picture{kScreenWidth, kScreenHeight, expected}, background);
    ASSERT_TRUE(inGolden);
    // The picture's 640 x 480 pixels where the background's first row lands.
    const auto shownNow = [&]() -> Picture {
        const Picture grab = x.Grab(root);
        const auto at = Corner(grab, background);
        if (!at || at->x < inGolden->x || at->y < inGolden->y) return {};
        const int x0 = at->x - inGolden->x;
        const int y0 = at->y - inGolden->y;
        if (x0 + kScreenWidth > grab.width || y0 + kScreenHeight > grab.height) return {};
        Picture shown{kScreenWidth, kScreenHeight, {}};
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x1 = 0; x1 < kScreenWidth; ++x1) shown.rgb.push_back(grab.At(x0 + x1, y0 + y));
        }
        return shown;
    };
    ::testing::AssertionResult same = ::testing::AssertionFailure() << "no picture in kitty";
    end = Seconds() + 20.0;
    while (Seconds() < end) {
        const Picture shown = shownNow();
        if (!shown.rgb.empty()) {
            same = SamePicture(shown, Picture{kScreenWidth, kScreenHeight, expected},
                               "terminal-kitty-start");
            if (same) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(same);

    // Keys through weston to kitty, which sends them in its own keyboard protocol (presses
    // and releases): G and three Ups turn the green bar to level 3; E ends it, and kitty with it.
    x.Xdotool({"mousemove", "40", "860"});  // into weston's window, away from kitty's
    x.Xdotool({"key", "--delay", "150", "g", "Up", "Up", "Up"});
    const std::size_t bar = std::size_t{(kMeterTop + kMeterBottom) / 2} * kScreenWidth +
                            kMeterPlaces[1].frameLeft + kMeterWidth / 2;
    const std::uint32_t green3 = std::uint32_t{Level6To8(3)} << 8;
    std::uint32_t seen = 0;
    end = Seconds() + 10.0;
    while (Seconds() < end) {
        const Picture shown = shownNow();
        if (!shown.rgb.empty()) seen = shown.rgb[bar];
        if (seen == green3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(seen, green3) << std::hex << seen;
    // Up held for 1.5 s repeats (the machine's typematic, from the press) and stops at the
    // release, which kitty reports.
    const auto greenLevel = [&] {
        const Picture shown = shownNow();
        return shown.rgb.empty() ? -1 : static_cast<int>((shown.rgb[bar] >> 8) & 0xFF);
    };
    x.Xdotool({"keydown", "Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.Xdotool({"keyup", "Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int released = greenLevel();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(greenLevel(), released) << "the repeat went on after the release";
    EXPECT_GT(released, Level6To8(3 + 5)) << "no repeat while held";
    x.Xdotool({"key", "e"});
    int status = -1;
    EXPECT_TRUE(kitty.WaitForExit(10.0, &status)) << "kitty still runs";
}

}  // namespace
}  // namespace tvq
