// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The terminal program end to end in Debian's xterm -ti vt340 under a private Xvfb: the
// picture as xterm draws it, keys and presses typed with xdotool, the title through xprop,
// Ctrl+C through the clipboard, and the terminal's settings before and after every way out.
#include <gtest/gtest.h>
#include <signal.h>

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
#include "support/test_output.h"
#include "terminal/golden_with_arrow.h"

namespace tvq {
namespace {

namespace fs = std::filesystem;
using e2e::XvfbServer;
using testing::GoldenWithArrow;

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The top-left corner of the smallest rectangle holding every pixel of colour `rgb`.
std::optional<ScreenPoint> Corner(const std::uint32_t* pixels, int width, int height,
                                  std::uint32_t rgb) {
    int left = width;
    int top = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) != rgb) continue;
            left = std::min(left, x);
            top = std::min(top, y);
        }
    }
    if (left == width) return std::nullopt;
    return ScreenPoint{left, top};
}

std::uint32_t Rgb(int level6r, int level6g, int level6b) {
    return (std::uint32_t{Level6To8(level6r)} << 16) | (std::uint32_t{Level6To8(level6g)} << 8) |
           Level6To8(level6b);
}

// One xterm -ti vt340 with the program in it, started from a shell that keeps the terminal's
// settings before and after it, its pid and its status in files.
class XtermProgram : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_TOOL("xterm");
        REQUIRE_TOOL("xdotool");
        REQUIRE_TOOL("xprop");
        ASSERT_TRUE(server_.Ok());
        dir_ = fs::path(TestOutputDir()) / "terminal" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The X pointer away from the terminal: the driver's arrow stays where it starts.
        server_.Xdotool({"mousemove", "1270", "1010"});
        const std::string script = "cd '" + dir_.string() +
                                   "' || exit 1; stty -g > before; '" TVQ_PROGRAM_PATH
                                   "' & echo $! > pid; wait $!; echo $? > status; "
                                   "stty -g > after";
        ChildLaunch launch;
        launch.argv = {"xterm",
                       "-ti",
                       "vt340",
                       "-geometry",
                       "120x40+0+0",
                       "-xrm",
                       "XTerm*decTerminalID: vt340",
                       "-xrm",
                       "XTerm*numColorRegisters: 256",
                       "-xrm",
                       "XTerm*maxGraphicSize: 2000x2000",
                       "-xrm",
                       "XTerm*disallowedWindowOps: 20,21,SetXprop",
                       "-xrm",
                       "XTerm*selectToClipboard: true",
                       "-e",
                       "sh",
                       "-c",
                       script};
        launch.environment = {{"DISPLAY", server_.Display()}};
        launch.unset = {"TMUX", "STY"};
        launch.ownProcessGroup = true;
        launch.endsWithTest = true;
        launch.endSignal = SIGTERM;
        launch.endGrace_s = 1.0;
        xterm_ = ChildProcess(launch);
        ASSERT_TRUE(xterm_.Started()) << xterm_.StartError();
        window_ = WaitForTitle("telvardiquosmena \u2014 #000000", 10.0);
        ASSERT_NE(window_, 0u) << "no xterm titled by the program";
    }

    std::string File(const std::string& name) const { return FileText((dir_ / name).string()); }

    // The xterm window once its title is `title`, or 0.
    unsigned long WaitForTitle(const std::string& title, double timeout_s) {
        const double end = Seconds() + timeout_s;
        while (Seconds() < end) {
            const unsigned long id = server_.ProgramWindow();
            if (id != 0 && Title(id) == title) return id;
            SleepMs(50);
        }
        return 0;
    }

    std::string Title(unsigned long id) const {
        const std::string line = server_.Run({"xprop", "-id", std::to_string(id), "_NET_WM_NAME"});
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        return open == std::string::npos || close <= open ? ""
                                                          : line.substr(open + 1, close - open - 1);
    }

    // The picture's 640 x 480 pixels as xterm shows them, found by the background's colour
    // (the terminal's own border and cells around are other colours).
    std::vector<std::uint32_t> Shown(ScreenPoint* at = nullptr) {
        const Picture grab = server_.Grab(window_);
        const std::vector<std::uint32_t> golden = GoldenWithArrow();
        // The picture's middle is the background, whatever the mix.
        const std::uint32_t background = golden[std::size_t{kScreenWidth} * 10 + kScreenWidth / 2];
        const auto inGrab = Corner(grab.rgb.data(), grab.width, grab.height, background);
        const auto inGolden = Corner(golden.data(), kScreenWidth, kScreenHeight, background);
        if (!inGrab || !inGolden) return {};
        const int x0 = inGrab->x - inGolden->x;
        const int y0 = inGrab->y - inGolden->y;
        if (x0 < 0 || y0 < 0 || x0 + kScreenWidth > grab.width || y0 + kScreenHeight > grab.height)
            return {};
        if (at != nullptr) *at = ScreenPoint{x0, y0};
        std::vector<std::uint32_t> shown;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) shown.push_back(grab.At(x0 + x, y0 + y));
        }
        return shown;
    }

    // Waits for the picture's pixel (x, y) to show `rgb`.
    bool WaitForPixel(int x, int y, std::uint32_t rgb, double timeout_s) {
        const double end = Seconds() + timeout_s;
        while (Seconds() < end) {
            const std::vector<std::uint32_t> shown = Shown();
            if (!shown.empty() && shown[static_cast<std::size_t>(y) * kScreenWidth + x] == rgb)
                return true;
            SleepMs(50);
        }
        return false;
    }

    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"windowfocus", "--sync",  std::to_string(window_),
                                         "key",         "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        server_.Xdotool(args);
    }

    pid_t ProgramPid() const { return static_cast<pid_t>(std::atoi(File("pid").c_str())); }

    // The shell saw the program end with `status` and the terminal's settings as before.
    void EndsWellWithTheTerminalAsItWas(int status) {
        const double end = Seconds() + 5.0;
        while (Seconds() < end && File("after").empty()) SleepMs(20);
        EXPECT_EQ(File("status"), std::to_string(status) + "\n");
        EXPECT_FALSE(File("before").empty());
        EXPECT_EQ(File("after"), File("before")) << "stty -g before and after";
    }

    XvfbServer server_{1280, 1024};
    ChildProcess xterm_;
    unsigned long window_ = 0;
    fs::path dir_;
};

// Sixel colours are whole percentages: the nearest is within 1 of each 8-bit channel (the
// text's 63, 63, 21 is 0xFFFF55; no percentage gives 0x55 in xterm, 33 % gives 0x54).
bool WithinOne(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -1 || d > 1) return false;
    }
    return true;
}

TEST_F(XtermProgram, StartUpPictureIsTheGoldenToThePixel) {
    const std::vector<std::uint32_t> expected = GoldenWithArrow();
    std::vector<std::uint32_t> shown;
    std::size_t wrong = expected.size();
    std::size_t first = 0;
    const double end = Seconds() + 5.0;
    while (Seconds() < end && wrong != 0) {
        shown = Shown();
        if (shown.size() == expected.size()) {
            wrong = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                if (WithinOne(expected[i], shown[i])) continue;
                if (wrong++ == 0) first = i;
            }
        }
        if (wrong != 0) SleepMs(100);
    }
    ASSERT_EQ(shown.size(), expected.size()) << "picture not found in the window";
    EXPECT_EQ(wrong, 0u) << "first at (" << first % kScreenWidth << ", " << first / kScreenWidth
                         << "): expected " << std::hex << expected[first] << ", shown "
                         << shown[first];
    if (wrong != 0) {
        EXPECT_TRUE(SamePicture(Picture{kScreenWidth, kScreenHeight, shown},
                                Picture{kScreenWidth, kScreenHeight, expected},
                                "terminal-xterm-start"));
    }
}

TEST_F(XtermProgram, KeysAndAPressChangeItAsOnTheDesktop) {
    Keys({"g", "Up", "Up", "Up"});
    EXPECT_NE(WaitForTitle("telvardiquosmena \u2014 #000C00", 5.0), 0u);
    // The green bar and the swatch in the mix's colour.
    const MeterPlace& green = kMeterPlaces[1];
    EXPECT_TRUE(WaitForPixel(green.frameLeft + kMeterWidth / 2, (kMeterTop + kMeterBottom) / 2,
                             Rgb(0, 3, 0), 3.0));
    EXPECT_TRUE(
        WaitForPixel((kSwatchLeft + kSwatchRight) / 2, kSwatchBottom - 10, Rgb(0, 3, 0), 3.0));
    // A press on the red strip's level rows: red selected and set from the pointer's height.
    ScreenPoint at;
    ASSERT_FALSE(Shown(&at).empty());
    const int level = 40;
    const int x = kMeterPlaces[2].frameLeft + kStripWidth / 2;
    const int y = kMeterTop + (63 - level) * kLevelRowHeight + kLevelRowHeight / 2;
    server_.Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(at.x + x),
                     std::to_string(at.y + y), "click", "1"});
    const double end = Seconds() + 5.0;
    std::string title;
    while (Seconds() < end) {
        title = Title(window_);
        if (title.size() == std::string("telvardiquosmena \u2014 #RRGGBB").size() &&
            title.substr(title.size() - 7, 3) != "#00")
            break;
        SleepMs(50);
    }
    ASSERT_NE(title.substr(title.size() - 7, 3), "#00") << title;
    const int red8 = std::stoi(title.substr(title.size() - 6, 2), nullptr, 16);
    EXPECT_EQ(title.substr(title.size() - 4), "0C00");
    EXPECT_GE(red8, Level6To8(level));
    EXPECT_TRUE(WaitForPixel(kMeterPlaces[2].frameLeft + kMeterWidth / 2, kMeterBottom - 10,
                             static_cast<std::uint32_t>(red8) << 16, 3.0));
    Keys({"e"});
    EndsWellWithTheTerminalAsItWas(0);
}

TEST_F(XtermProgram, CtrlCCopiesTheMixThroughTheClipboard) {
    REQUIRE_TOOL("xclip");
    Keys({"g", "Up", "Up", "Up", "ctrl+c"});
    std::string clip;
    const double end = Seconds() + 5.0;
    while (Seconds() < end) {
        clip = server_.Run({"xclip", "-o", "-selection", "clipboard"});
        if (clip == "#000C00") break;
        SleepMs(100);
    }
    EXPECT_EQ(clip, "#000C00");
}

TEST_F(XtermProgram, EEndsWithStatusZeroAndTheTerminalAsItWas) {
    Keys({"e"});
    EndsWellWithTheTerminalAsItWas(0);
}

TEST_F(XtermProgram, SigtermEndsItLikeE) {
    const pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EndsWellWithTheTerminalAsItWas(0);
}

TEST_F(XtermProgram, SighupEndsItLikeE) {
    const pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGHUP);
    EndsWellWithTheTerminalAsItWas(0);
}

}  // namespace
}  // namespace tvq
