// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The real program in a real window: what the desktop sees of it besides the picture. The
// window's title follows the mix, Ctrl+C puts the mix on the clipboard without touching the
// levels, the window carries the program's own icon, and its names read the same in every tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"
#include "device/png/png_file.h"
#include "e2e/program_in_window.h"
#include "e2e/window_pixels.h"
#include "e2e/x_session.h"
#include "support/failure_picture.h"
#include "support/levels_picture.h"

// Last: Xlib's macros (None, Bool) break GoogleTest's headers.
#include <X11/Xlib.h>

namespace tvq::e2e {
namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// On a 1024 x 768 screen the window holds the picture at scale 1: window pixel = screen pixel.
class ProgramOnDesktop : public ProgramInAWindow {
protected:
    ProgramOnDesktop() : ProgramInAWindow(1024, 768) {}

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram()); }

    bool Eventually(const std::function<bool()>& condition, double timeout_s = 5.0) {
        return WaitUntil(condition, timeout_s);
    }

    std::string Title() const {
        return Trimmed(server_.Xdotool({"getwindowname", std::to_string(window_)}));
    }

    bool TitleBecomes(const std::string& expected) {
        return Eventually([&] { return Title() == expected; });
    }

    std::string Clipboard() const {
        return server_.Run({"timeout", "5", "xclip", "-o", "-selection", "clipboard"});
    }

    // Puts `text` on the clipboard, as another program's copy does (xclip keeps it there
    // until someone else takes the clipboard).
    void SetClipboard(const std::string& text) const {
        server_.Run({"sh", "-c",
                     "printf %s \"$1\" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1",
                     "sh", text});
    }

    bool ClipboardBecomes(const std::string& expected) {
        return Eventually([&] { return Clipboard() == expected; });
    }

    // One key after the other, slower than the program's 0.1 s step, so none waits long.
    void Keys(const std::string& key, int times = 1) {
        server_.Xdotool({"key", "--delay", "120", "--repeat", std::to_string(times), key});
    }

    std::uint32_t PixelAt(int x, int y) const { return server_.Grab(window_).At(x, y); }
};

const std::string kTitleStart = "telvardiquosmena \u2014 ";

TEST_F(ProgramOnDesktop, TitleFollowsTheMixAndCtrlCCopiesItWithoutChangingTheLevels) {
    // Start-up programs the mix to black at once.
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#000000")) << "title: " << Title();

    Keys("g");
    Keys("Up", 63);
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#00FF00")) << "title: " << Title();
    const std::uint32_t green63 = Rgb(MakePaletteColor(0, 63, 0));
    EXPECT_EQ(PixelAt(120, 200), green63) << "green bar";

    Keys("ctrl+c");
    EXPECT_TRUE(ClipboardBecomes("#00FF00")) << "clipboard: " << Clipboard();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PixelAt(120, 200), green63) << "Ctrl+C changed the green level";
    EXPECT_EQ(PixelAt(400, 100), green63) << "Ctrl+C changed the mix";
    EXPECT_EQ(Title(), kTitleStart + "#00FF00");

    Keys("z");
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#000000")) << "title: " << Title();
    Keys("ctrl+c");
    EXPECT_TRUE(ClipboardBecomes("#000000")) << "clipboard: " << Clipboard();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PixelAt(120, 200), 0u) << "green bar after Z and Ctrl+C";
    EXPECT_EQ(PixelAt(400, 100), 0u) << "swatch after Z and Ctrl+C";
    EXPECT_EQ(Title(), kTitleStart + "#000000");
}

TEST_F(ProgramOnDesktop, CtrlCTypedAheadCopiesTheMixTheKeysBeforeItMade) {
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#000000")) << "title: " << Title();
    // Seven keys in about 70 ms, while each step takes 0.1 s: Ctrl+C waits in the type-ahead
    // buffer behind the five steps and copies green 5 (8 bits: 0x14), not what it found.
    server_.Xdotool({"key", "--delay", "10", "g", "Up", "Up", "Up", "Up", "Up", "ctrl+c"});
    EXPECT_TRUE(ClipboardBecomes("#001400")) << "clipboard: " << Clipboard();
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#001400")) << "title: " << Title();
}

// Ctrl+V pastes the clipboard's colour at its nearest 64 levels, through the program's own
// presses: the title, the picture the keys to those levels give (green still marked), a later
// Ctrl+C; text that is not a colour changes nothing.
TEST_F(ProgramOnDesktop, CtrlVPastesTheClipboardsColourAtItsNearestLevels) {
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#000000")) << "title: " << Title();
    // The pointer out of the window, so the picture has no arrow.
    server_.Xdotool({"mousemove", "1020", "764"});
    Keys("g");
    Keys("Up");
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#000400")) << "title: " << Title();
    SetClipboard("#FF8000");
    Keys("ctrl+v");
    EXPECT_TRUE(TitleBecomes(kTitleStart + "#FF8200")) << "title: " << Title();
    const Picture expected{kScreenWidth, kScreenHeight,
                           PictureOfLevels(0, 32, 63, Meter::kGreen, false)};
    const auto window = [&] {
        const Picture grabbed = server_.Grab(window_);
        Picture picture{kScreenWidth, kScreenHeight, {}};
        if (grabbed.width < kScreenWidth || grabbed.height < kScreenHeight) return picture;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x)
                picture.rgb.push_back(grabbed.At(x, y) & 0xFFFFFF);
        }
        return picture;
    };
    EXPECT_TRUE(Eventually([&] { return window().rgb == expected.rgb; }));
    EXPECT_TRUE(SamePicture(window(), expected, "desktop-paste"));

    SetClipboard("nonsense");
    Keys("ctrl+v");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Title(), kTitleStart + "#FF8200");
    EXPECT_TRUE(SamePicture(window(), expected, "desktop-paste-nonsense"));
    Keys("ctrl+c");
    EXPECT_TRUE(ClipboardBecomes("#FF8200")) << "clipboard: " << Clipboard();
}

// The 64 x 64 desktop icon the build drew, as 0xAARRGGBB; empty when it cannot be read.
// The installed icon of one size, as 0xAARRGGBB words; empty when it cannot be read.
std::vector<std::uint32_t> DesktopIcon(int size) {
    // TVQ_ICON_64_PNG is <hicolor>/64x64/apps/<name>.png; the other sizes sit beside it.
    const std::filesystem::path icon64 = TVQ_ICON_64_PNG;
    const std::string sizeDir = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path path =
        icon64.parent_path().parent_path().parent_path() / sizeDir / "apps" / icon64.filename();
    ArgbImage image;
    std::string error;
    const bool ok =
        ReadArgbPng(path.string(), image, error) && image.width == size && image.height == size;
    return ok ? image.pixels : std::vector<std::uint32_t>{};
}

// Every size a task bar or a window switcher asks for is there, none of them scaled by it.
TEST_F(ProgramOnDesktop, WindowCarriesTheProgramsIconAtEverySize) {
    // xprop reads 250000 bytes of a property unless told more.
    const std::string icon =
        server_.Run({"xprop", "-len", "1000000", "-id", std::to_string(window_), "-f",
                     "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    // "_NET_WM_ICON(CARDINAL) = 16, 16, <256 pixels>, 32, 32, ...", not "not found".
    ASSERT_NE(icon.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos) << icon.substr(0, 200);
    std::istringstream values(icon.substr(icon.find('=') + 1));
    std::vector<std::uint32_t> items;
    for (std::string value; std::getline(values, value, ',');) {
        items.push_back(static_cast<std::uint32_t>(std::stoul(value)));
    }
    std::vector<int> sizes;
    for (std::size_t at = 0; at + 2 <= items.size();) {
        const int width = static_cast<int>(items[at]);
        const int height = static_cast<int>(items[at + 1]);
        const std::size_t count = static_cast<std::size_t>(width) * height;
        ASSERT_EQ(width, height) << "icon " << sizes.size();
        ASSERT_LE(at + 2 + count, items.size()) << "the " << width << " px icon is cut short";
        const std::vector<std::uint32_t> pixels(items.begin() + static_cast<long>(at) + 2,
                                                items.begin() + static_cast<long>(at + 2 + count));
        at += 2 + count;
        sizes.push_back(width);
        // The same picture as the installed icon of that size.
        const std::vector<std::uint32_t> desktop = DesktopIcon(width);
        ASSERT_FALSE(desktop.empty()) << "no installed " << width << " px icon";
        EXPECT_TRUE(SamePicture({width, height, pixels}, {width, height, desktop},
                                ("window_icon_" + std::to_string(width)).c_str()))
            << "the window's " << width << " px icon is not the desktop's";
        int opaque = 0;
        for (const std::uint32_t p : pixels) opaque += (p >> 24) == 0xFF ? 1 : 0;
        EXPECT_GT(opaque, width * height / 3) << "a " << width << " px icon of mostly nothing";
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
}

// WM_NAME through XFetchName, as tools that know no _NET_WM_NAME read it; empty if unset.
std::string FetchedName(const XvfbServer& server, unsigned long window) {
    ::Display* display = XOpenDisplay(server.Display().c_str());
    if (display == nullptr) return "";
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) text = name;
    if (name != nullptr) XFree(name);
    XCloseDisplay(display);
    return text;
}

// The window's names as every tool reads them, from a copy of the program under another file
// name started by a launcher that names a class of its own: the old title (WM_NAME as
// UTF8_STRING) was empty to XFetchName, and the class was the file's name.
TEST(WindowNames, EveryToolReadsTheTitleAndTheClassIsTheProgramsWhateverItsFileIsCalled) {
    XvfbServer server(1024, 768);
    ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
    const std::filesystem::path dir = std::filesystem::path(TVQ_TEST_OUTPUT_DIR) /
                                      ("renamed-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir);
    const std::filesystem::path copy = dir / "mixer-copy";
    std::filesystem::copy_file(TVQ_PROGRAM_PATH, copy,
                               std::filesystem::copy_options::overwrite_existing);
    {
        ProgramUnderTest program(server, copy.string(), {{"SDL_VIDEO_X11_WMCLASS", "launcher"}});
        const unsigned long window = program.WaitForWindow(15.0);
        ASSERT_NE(window, 0UL) << "no window appeared; output: " << program.Output();

        const std::string latin1 = "telvardiquosmena - #000000";
        WaitUntil([&] { return FetchedName(server, window) == latin1; }, 5.0);
        EXPECT_EQ(FetchedName(server, window), latin1);

        const std::string properties =
            server.Run({"xprop", "-id", std::to_string(window), "WM_NAME", "WM_ICON_NAME",
                        "_NET_WM_NAME", "_NET_WM_ICON_NAME", "WM_CLASS"});
        EXPECT_EQ(properties,
                  "WM_NAME(STRING) = \"telvardiquosmena - #000000\"\n"
                  "WM_ICON_NAME(STRING) = \"telvardiquosmena - #000000\"\n"
                  "_NET_WM_NAME(UTF8_STRING) = \"telvardiquosmena \u2014 #000000\"\n"
                  "_NET_WM_ICON_NAME(UTF8_STRING) = \"telvardiquosmena \u2014 #000000\"\n"
                  "WM_CLASS(STRING) = \"telvardiquosmena\", \"telvardiquosmena\"\n");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tvq::e2e
