// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The Windows program under Wine in a real window on a private X server, driven with xdotool
// as a person would drive it and judged by what the window shows; then its installer.
// Runs inside the run's Wine session (wine_session.sh), one program at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/viewport.h"
#include "device/png/png_file.h"
#include "e2e/program_in_window.h"
#include "e2e/window_pixels.h"
#include "e2e/x_session.h"
#include "support/failure_picture.h"
#include "support/levels_picture.h"

namespace tvq::e2e {
namespace {

namespace fs = std::filesystem;

// One X server for the whole suite: Wine's desktop process, which serves the clipboard,
// lives on the display of the first program and stays there.
XvfbServer* g_server = nullptr;

class WineDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        // Full HD holds the picture at scale 2 with the window's frame.
        server_ = std::make_unique<XvfbServer>(1920, 1080);
        g_server = server_.get();
    }
    void TearDown() override {
        g_server = nullptr;
        server_.reset();
    }

private:
    std::unique_ptr<XvfbServer> server_;
};

const ::testing::Environment* const kDisplay = ::testing::AddGlobalTestEnvironment(new WineDisplay);

// The user's folders in the session's prefix: Wine names the one user's folder after the
// account it runs as; the other is Public.
fs::path UserDir(const std::string& below) {
    const char* prefix = std::getenv("WINEPREFIX");
    const fs::path users = fs::path(prefix != nullptr ? prefix : "") / "drive_c/users";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(users, error)) {
        if (entry.is_directory() && entry.path().filename() != "Public")
            return entry.path() / below;
    }
    return users / "?" / below;
}

const std::string kInstallDir = "AppData/Local/Programs/telvardiquosmena";
const std::string kShortcut =
    "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/telvardiquosmena.lnk";
const std::string kUninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\telvardiquosmena";

class WindowsProgram : public DrivenWindow {
protected:
    const XvfbServer& Server() const override { return *g_server; }

    void SetUp() override {
        ASSERT_NE(g_server, nullptr);
        ASSERT_TRUE(g_server->Ok()) << "Xvfb did not start";
        ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "not inside the Wine session";
    }

    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        KeepPictureOfFailure(last_, std::string("win32-") + info->name(), "window picture");
        if (program_ && program_->Running()) {
            Keys({"e"});
            int status = 0;
            program_->WaitForExit(5.0, &status);
        }
        program_.reset();
    }

    // Starts the program under Wine and waits for its start-up screen.
    void Start(const std::vector<std::string>& arguments = {}) {
        Launch(TVQ_PROGRAM_PATH, {{"TVQ_WINE_PROGRAM", TVQ_WINDOWS_EXE}}, arguments, 20.0);
    }

    std::string Title() const {
        std::string name = g_server->Xdotool({"getwindowname", std::to_string(window_)});
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    bool TitleBecomes(const std::string& title) {
        return WaitUntil([&] { return Title() == title; }, 3.0);
    }

    void ExpectCleanExit() { ExpectEndsCleanly(*program_, 10.0); }
};

// The golden start-up screen: its attributes and its palette (the screen's at start-up).
struct Golden {
    std::vector<std::uint8_t> attributes;
    std::array<std::uint32_t, 16> rgb{};
};

Golden ReadGolden() {
    Golden golden;
    const std::string path = std::string(TVQ_SOURCE_DIR) + "/tests/golden/startup_screen.png";
    std::string error;
    if (!ReadAttributesPng(path, golden.attributes, error)) {
        ADD_FAILURE() << error;
        return golden;
    }
    ArgbImage image;
    if (ReadArgbPng(path, image, error)) {
        // Each attribute's colour is wherever it shows first.
        for (std::size_t i = 0; i < golden.attributes.size(); ++i) {
            golden.rgb[golden.attributes[i] & 15] = image.pixels[i] & 0xFFFFFF;
        }
    } else {
        ADD_FAILURE() << error;
    }
    return golden;
}

// The picture is `expected` (640 x 480 0xRRGGBB) at every screen pixel (sampled as At does)
// but where the driver's arrow is drawn: nothing outside one arrow's box may differ.
void ExpectPicturePointerAside(const Picture& shown, const std::vector<std::uint32_t>& expected) {
    ASSERT_EQ(expected.size(), std::size_t{kScreenWidth} * kScreenHeight);
    int differing = 0;
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (At(shown, x, y) == expected[std::size_t(y) * kScreenWidth + x]) continue;
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing > 0) {
        EXPECT_LE(right - left + 1, kPointerWidth) << differing << " pixels differ";
        EXPECT_LE(bottom - top + 1, kPointerHeight) << differing << " pixels differ";
    }
}

// The same against the golden start-up screen.
void ExpectGoldenPointerAside(const Picture& shown) {
    const Golden golden = ReadGolden();
    ASSERT_EQ(golden.attributes.size(), std::size_t{kScreenWidth} * kScreenHeight);
    std::vector<std::uint32_t> expected;
    for (const std::uint8_t attribute : golden.attributes)
        expected.push_back(golden.rgb[attribute & 15]);
    ExpectPicturePointerAside(shown, expected);
}

TEST_F(WindowsProgram, StartUpPictureIsTheDesktopsGoldenPointerAside) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(last_.width, 2 * kScreenWidth) << "1920 x 1080 holds scale 2";
    ASSERT_EQ(last_.height, 2 * kScreenHeight);
    EXPECT_EQ(UnevenSquares(last_, 2), 0) << "screen pixels not drawn as whole squares";
    ExpectGoldenPointerAside(last_);
    EXPECT_EQ(Title(), "telvardiquosmena — #000000");
    // The window's icon, from the program's resources, reaches the desktop.
    const std::string icon =
        g_server->Run({"xprop", "-id", std::to_string(window_), "_NET_WM_ICON"});
    EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << icon.substr(0, 200);
}

TEST_F(WindowsProgram, AResizedWindowShowsTheLargestWholeScaleLetterboxedAndMapsPresses) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Scale 1 fills 87 % of 740 x 550's height: it stays, centred, with black bars of 50 px
    // left and right, 35 px above and below.
    g_server->Xdotool({"windowsize", "--sync", std::to_string(window_), "740", "550"});
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return p.width == 740 && p.height == 550 && p.At(49, 275) == 0u &&
               p.At(50, 275) == kBackgroundRgb && p.At(370, 34) == 0u &&
               p.At(370, 35) == kBackgroundRgb;
    })) << "no letterboxed scale 1 after the resize";
    EXPECT_TRUE(ShowsText(last_, 28, 6, "00       00      00", kTextRgb));
    Press(LevelRow(Meter::kGreen, 31));
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press in the letterboxed picture did not land on the green level rows";
}

TEST_F(WindowsProgram, GreenUpUpShowsInBarReadoutAndTitleThenEEnds) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpectGreenUpUpShows();
    EXPECT_TRUE(TitleBecomes("telvardiquosmena — #000800")) << Title();
    Keys({"e"});
    ExpectCleanExit();
}

TEST_F(WindowsProgram, AltF1AndAltF9ReachTheProgramAndAltOrF10OpenNoMenu) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Red is selected from the start.
    Keys({"alt+F1", "alt+F1", "alt+F1", "alt+F9"});
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       00      02", kTextRgb);
    })) << "Alt+F1 thrice and Alt+F9 once should leave red at 2";
    // Alt alone and F10 would put a window into menu mode, which would eat the next key.
    Keys({"alt", "Up", "F10", "Up"});
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       00      04", kTextRgb);
    })) << "a key after Alt or F10 alone did not reach the program";
}

TEST_F(WindowsProgram, StripPressSetsALevelAndAHeldArrowRepeats) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpectBlueLevelRowPressSets32();
    // Held on the red strip's "^", the button repeats: several steps up, not one.
    Press(153, 388, 1500);
    EXPECT_TRUE(WaitFor([&](const Picture& p) { return ShownLevel(p, 23) >= 3; }))
        << "a held button on the red arrow did not repeat";
    // The driver draws its own arrow; the desktop's cursor is hidden over the picture.
    MoveTo(300, 300);
    SleepMs(200);
    EXPECT_TRUE(g_server->CursorInvisible()) << "the desktop's cursor shows over the window";
}

TEST_F(WindowsProgram, ResetButtonResetsAndExitButtonEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Keys({"b", "Up", "Up", "Up"});
    EXPECT_TRUE(WaitFor(
        [&](const Picture& p) { return ShowsText(p, 28, 6, "03       00      00", kTextRgb); }));
    ExpectResetThenExitEnds(10.0);
}

TEST_F(WindowsProgram, AltF4EndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Keys({"alt+F4"});
    ExpectCleanExit();
}

TEST_F(WindowsProgram, TheCloseButtonEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Start());
    g_server->RequestClose(window_);
    ExpectCleanExit();
}

TEST_F(WindowsProgram, LogOffEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Start());
    int status = -1;
    g_server->Run({"wine", "wineboot", "--end-session"}, &status);
    ExpectCleanExit();
}

TEST_F(WindowsProgram, CtrlCPutsTheMixOnTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Keys({"g", "Up", "ctrl+c"});
    std::string clipboard;
    WaitUntil(
        [&] {
            clipboard = g_server->Run({"xclip", "-o", "-selection", "clipboard"});
            return clipboard == "#000400";
        },
        5.0);
    EXPECT_EQ(clipboard, "#000400");
}

TEST_F(WindowsProgram, CtrlCTypedAheadCopiesTheMixTheKeysBeforeItMade) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Faster than the program's 0.1 s step: Ctrl+C waits behind the five steps (green 5).
    g_server->Xdotool({"key", "--delay", "10", "g", "Up", "Up", "Up", "Up", "Up", "ctrl+c"});
    std::string clipboard;
    WaitUntil(
        [&] {
            clipboard = g_server->Run({"xclip", "-o", "-selection", "clipboard"});
            return clipboard == "#001400";
        },
        5.0);
    EXPECT_EQ(clipboard, "#001400");
}

// Puts `text` on the X clipboard, as another program's copy does; Wine hands it to the
// program as CF_UNICODETEXT (xclip keeps it until someone else takes the clipboard).
void SetClipboard(const std::string& text) {
    g_server->Run({"sh", "-c",
                   "printf %s \"$1\" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1",
                   "sh", text});
}

// Ctrl+V pastes the clipboard's colour at its nearest 64 levels through the program's own
// presses: the title, the picture the keys to those levels give (green still marked), a later
// Ctrl+C; text that is not a colour changes nothing, and nothing beeps at it.
TEST_F(WindowsProgram, CtrlVPastesTheClipboardsColourAtItsNearestLevels) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetClipboard("#FF8000");
    Keys({"g", "Up", "ctrl+v"});
    EXPECT_TRUE(TitleBecomes("telvardiquosmena — #FF8200")) << Title();
    const std::vector<std::uint32_t> expected = PictureOfLevels(0, 32, 63, Meter::kGreen, false);
    // Once the last press has marked green again.
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return At(p, 400, 100) == expected[std::size_t(100) * kScreenWidth + 400] &&
               ShowsText(p, kCaptionRow, kMeterPlaces[1].captionColumn, "GREEN", kSelectedRgb) &&
               ShowsText(p, kCaptionRow, kMeterPlaces[2].captionColumn, "RED", kTextRgb);
    }));
    ExpectPicturePointerAside(last_, expected);

    SetClipboard("nonsense");
    Keys({"ctrl+v"});
    SleepMs(500);
    EXPECT_EQ(Title(), "telvardiquosmena — #FF8200");
    last_ = g_server->Grab(window_);
    ExpectPicturePointerAside(last_, expected);
    Keys({"ctrl+c"});
    std::string clipboard;
    WaitUntil(
        [&] {
            clipboard = g_server->Run({"xclip", "-o", "-selection", "clipboard"});
            return clipboard == "#FF8200";
        },
        5.0);
    EXPECT_EQ(clipboard, "#FF8200");
}

// What the installer puts in the program's folder, besides the uninstaller.
const std::vector<std::string> kInstalledFiles = {"telvardiquosmena.exe", "README.txt",
                                                  "LICENSE.txt", "NOTICES.txt"};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The uninstall entry's value NAME as `reg query` prints it, "" when there is none.
std::string EntryValue(const std::string& entry, const std::string& name) {
    const std::size_t at = entry.find("    " + name + "    ");
    if (at == std::string::npos) return "";
    const std::size_t type = entry.find("    ", at + name.size() + 8);
    const std::size_t value = entry.find_first_not_of(' ', type);
    return entry.substr(value, entry.find_first_of("\r\n", value) - value);
}

// What an uninstall must have removed by the time it returns; the caller says whether the
// uninstaller's own file may still be going (it cannot delete itself while it runs).
void ExpectNothingOfOursLeft(bool uninstaller_gone) {
    for (const std::string& name : kInstalledFiles) {
        EXPECT_FALSE(fs::exists(UserDir(kInstallDir) / name)) << name << " stayed";
    }
    if (uninstaller_gone) {
        EXPECT_FALSE(fs::exists(UserDir(kInstallDir))) << "the program's folder stayed";
    }
    EXPECT_FALSE(fs::exists(UserDir(kShortcut))) << "the shortcut stayed";
    int status = -1;
    g_server->Run({"wine", "reg", "query", kUninstallKey}, &status);
    EXPECT_NE(WEXITSTATUS(status), 0) << "the uninstall entry stayed";
    // No copy of an uninstaller relaunched from the temporary folder.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(UserDir("Temp"), error)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind("~nsu", 0), 0u) << entry.path();
    }
}

bool InstalledProgramRuns() {
    int status = -1;
    g_server->Run({"pgrep", "-f", "Programs.telvardiquosmena.telvardiquosmena"}, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(WindowsProgram, InstallerInstallsPerUserItsShortcutStartsAndUninstallLeavesNothing) {
    int status = -1;
    g_server->Run({"wine", TVQ_WINDOWS_INSTALLER, "/S"}, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "install status " << status;
    std::uintmax_t bytes = 0;
    for (const std::string& name : kInstalledFiles) {
        ASSERT_TRUE(fs::exists(UserDir(kInstallDir) / name)) << name;
        bytes += fs::file_size(UserDir(kInstallDir) / name);
    }
    ASSERT_TRUE(fs::exists(UserDir(kInstallDir) / "uninstall.exe"));
    bytes += fs::file_size(UserDir(kInstallDir) / "uninstall.exe");
    // The font's notice travels with the program.
    EXPECT_NE(ReadText(UserDir(kInstallDir) / "NOTICES.txt").find("u_vga16.bdf"),
              std::string::npos);
    ASSERT_TRUE(fs::exists(UserDir(kShortcut))) << "no Start-menu shortcut";
    const std::string entry = g_server->Run({"wine", "reg", "query", kUninstallKey}, &status);
    EXPECT_NE(entry.find("uninstall.exe\" /S"), std::string::npos) << entry;
    EXPECT_EQ(EntryValue(entry, "Publisher"), "The telvardiquosmena developers") << entry;
    // The list of programs shows the whole folder's size, in KB.
    const std::string size = EntryValue(entry, "EstimatedSize");
    ASSERT_EQ(size.rfind("0x", 0), 0u) << entry;
    EXPECT_NEAR(static_cast<double>(std::stoul(size, nullptr, 16)), bytes / 1024.0, 1.0) << entry;

    // Wine's start opens the shortcut and returns; the program runs on by itself, holding
    // every descriptor it was given (so not through Run, which reads its pipe to the end).
    const std::string open = "DISPLAY=" + g_server->Display() + " wine start /unix '" +
                             UserDir(kShortcut).string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(open.c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return (window_ = g_server->ProgramWindow()) != 0; }, 20.0));
    ASSERT_NE(window_, 0UL) << "the shortcut started no program";
    ASSERT_NO_FATAL_FAILURE(AwaitStartUpScreen());
    ASSERT_TRUE(InstalledProgramRuns());

    // Uninstalled while it runs: the uninstaller closes it, and everything is gone when the
    // uninstaller returns but the uninstaller's own file, which goes right after it.
    g_server->Run({"wine", (UserDir(kInstallDir) / "uninstall.exe").string(), "/S"}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "uninstall status " << status;
    EXPECT_FALSE(InstalledProgramRuns()) << "the running program was not closed";
    ExpectNothingOfOursLeft(false);
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(UserDir(kInstallDir)); }, 10.0))
        << "the uninstaller and the program's folder stayed";
}

TEST_F(WindowsProgram, UninstallerRunAsACopyRemovesEveryFileBeforeItReturns) {
    int status = -1;
    g_server->Run({"wine", TVQ_WINDOWS_INSTALLER, "/S"}, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "install status " << status;
    const fs::path copy = UserDir("Temp") / "uninstall-copy.exe";
    fs::copy_file(UserDir(kInstallDir) / "uninstall.exe", copy,
                  fs::copy_options::overwrite_existing);
    const std::string folder =
        g_server->Run({"wine", "winepath", "-w", UserDir(kInstallDir).string()}, &status);
    ASSERT_FALSE(folder.empty());
    g_server->Run(
        {"wine", copy.string(), "/S", "/D=" + folder.substr(0, folder.find_first_of("\r\n"))},
        &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "uninstall status " << status;
    ExpectNothingOfOursLeft(true);
    fs::remove(copy);
}

// The session's ALSA device writes what is played into audio.raw (wine_session.sh).
std::uintmax_t AudioBytes() {
    std::error_code error;
    const auto size =
        fs::file_size(fs::path(std::getenv("WINEPREFIX")).parent_path() / "audio.raw", error);
    return error ? 0 : size;
}

bool AudioOpen(pid_t pid) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code ignored;
        if (fs::read_symlink(fd.path(), ignored).filename() == "audio.raw") return true;
    }
    return false;
}

TEST_F(WindowsProgram, ABeepPlaysTheToneAndClosesTheAudioDeviceAfter) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(AudioOpen(program_->Pid())) << "an audio stream is open before any beep";
    const std::uintmax_t before = AudioBytes();
    Keys({"Down"});  // red is at 0 already: a beep
    EXPECT_TRUE(WaitUntil([&] { return AudioOpen(program_->Pid()); }, 2.0))
        << "the beep opened no audio stream";
    EXPECT_TRUE(WaitUntil([&] { return !AudioOpen(program_->Pid()); }, 2.0))
        << "the audio stream stayed open after the tone";
    // 0.2 s of 16-bit samples at 48 kHz at least (Wine's mixer may write more channels).
    EXPECT_GE(AudioBytes() - before, 19200u);
    Keys({"e"});
    ExpectCleanExit();
}

// A waveOut device whose opening never returns (the session's ALSA device writes into a pipe
// that nobody reads): the beep holds nothing, and E still ends the program at once.
TEST_F(WindowsProgram, AnAudioDeviceThatNeverOpensHoldsNeitherTheBeepNorTheWayOut) {
    const fs::path audio = fs::path(std::getenv("WINEPREFIX")).parent_path() / "audio.raw";
    std::error_code ignored;
    fs::remove(audio, ignored);
    ASSERT_EQ(mkfifo(audio.c_str(), 0600), 0);
    struct RemovedAtEnd {
        const fs::path& path;
        ~RemovedAtEnd() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } fifo{audio};
    ASSERT_NO_FATAL_FAILURE(Start());
    Keys({"g", "Down"});  // green is at 0: a beep, whose device never opens
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(program_->Running());
    Keys({"Up"});  // the program still runs its keys
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       01      00", kTextRgb);
    })) << "a key after the beep was not acted on";
    const auto sent = std::chrono::steady_clock::now();
    Keys({"e"});
    ExpectCleanExit();
    const double took_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    // About 2 s is how long any end takes under Wine; a device that never opens added nothing.
    EXPECT_LT(took_s, 4.0) << "E took " << took_s << " s to end the program";
}

TEST_F(WindowsProgram, WithoutAWindowStopsWithOneLineAndStatusOne) {
    // No display for Wine: the window cannot open (and neither can the message box saying so).
    ProgramUnderTest program(*g_server, TVQ_PROGRAM_PATH,
                             {{"TVQ_WINE_PROGRAM", TVQ_WINDOWS_EXE}, {"DISPLAY", ""}});
    int status = -1;
    ASSERT_TRUE(program.WaitForExit(20.0, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string output = program.Output();
    EXPECT_EQ(output.rfind("telvardiquosmena: cannot open the 640x480 window: ", 0), 0u) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line: " << output;
}

// Where the window lies on the X screen, as xdotool reads it.
struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
    bool operator==(const Geometry& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

Geometry ReadGeometry(unsigned long window) {
    const std::string text =
        g_server->Xdotool({"getwindowgeometry", "--shell", std::to_string(window)});
    Geometry g;
    const auto value = [&](const char* key) {
        const std::size_t at = text.find(std::string(key) + "=");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(key) + 1);
    };
    g.x = value("X");
    g.y = value("Y");
    g.width = value("WIDTH");
    g.height = value("HEIGHT");
    return g;
}

// The picture in the window is the golden start-up screen when sampled at each screen pixel's
// centre (the driver's arrow aside), fitted sharply: no colour but the golden's (and the
// arrow's white) inside it, black around it.
void ExpectGoldenWhereFitted(const Picture& shown) {
    ExpectGoldenPointerAside(shown);
    const Golden golden = ReadGolden();
    std::vector<std::uint32_t> colours(golden.rgb.begin(), golden.rgb.end());
    colours.push_back(kWhiteRgb);
    ExpectSharpFit(shown, colours);
}

// A window made larger than scale 2 fits but smaller than where scale 2 fills 85 %: the
// largest sharp fraction, exact at each pixel's centre.
TEST_F(WindowsProgram, AResizedWindowShowsTheSharpFractionalFitAndMapsPresses) {
    ASSERT_NO_FATAL_FAILURE(Start());
    g_server->Xdotool({"windowsize", "--sync", std::to_string(window_), "1600", "860"});
    ASSERT_TRUE(WaitFor([&](const Picture& p) {
        return p.width == 1600 && p.height == 860 && StartUpDrawn(p);
    })) << "no picture after the resize";
    const PixelRect picture = FitPicture(1600, 860);
    EXPECT_GE(picture.h, 860 * 85 / 100);
    ExpectGoldenWhereFitted(last_);
    Press(LevelRow(Meter::kGreen, 31));
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press in the fractional picture did not land on the green level rows";
}

struct FullScreenKeys {
    const char* enter;
    const char* leave;
};

class WindowsFullScreen : public WindowsProgram,
                          public ::testing::WithParamInterface<FullScreenKeys> {};

// The borderless popup over the monitor: the rectangle the screen's, the picture exact at
// scale 2 with black around it, keys and presses working, then the window as it was.
TEST_P(WindowsFullScreen, CoversTheMonitorShowsThePictureExactAndGivesTheWindowBack) {
    const FullScreenKeys keys = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    const Geometry before = ReadGeometry(window_);
    Keys({keys.enter});
    const Geometry monitor{0, 0, 1920, 1080};
    EXPECT_TRUE(WaitUntil([&] { return ReadGeometry(window_) == monitor; }, 10.0))
        << keys.enter << " did not cover the monitor: " << ReadGeometry(window_).width << "x"
        << ReadGeometry(window_).height;
    ASSERT_TRUE(WaitFor([&](const Picture& p) {
        return p.width == 1920 && p.height == 1080 && StartUpDrawn(p);
    })) << "no picture in full screen";
    EXPECT_EQ(FitPicture(1920, 1080).w, 2 * kScreenWidth);
    ExpectGoldenWhereFitted(last_);
    Keys({"g", "Up", "Up"});
    Press(LevelRow(Meter::kGreen, 31));
    EXPECT_TRUE(WaitFor([&](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb) &&
               ShowsText(p, 26, 13, "GREEN", kSelectedRgb);
    })) << "keys or a press in full screen did not act";
    Keys({keys.leave});
    EXPECT_TRUE(WaitUntil([&] { return ReadGeometry(window_) == before; }, 10.0))
        << keys.leave << " did not give the window back: " << ReadGeometry(window_).width << "x"
        << ReadGeometry(window_).height << " instead of " << before.width << "x" << before.height;
    Keys({"e"});
    ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsFullScreen,
                         ::testing::Values(FullScreenKeys{"alt+Return", "alt+Return"},
                                           FullScreenKeys{"F11", "F11"},
                                           FullScreenKeys{"F11", "Escape"}),
                         [](const ::testing::TestParamInfo<FullScreenKeys>& info) {
                             std::string name =
                                 std::string(info.param.enter) + "Then" + info.param.leave;
                             name.erase(std::remove(name.begin(), name.end(), '+'), name.end());
                             return name;
                         });

TEST_F(WindowsProgram, StartedFullScreenCoversTheMonitorFromItsFirstShow) {
    ASSERT_NO_FATAL_FAILURE(Start({"--fullscreen"}));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ReadGeometry(window_) == Geometry{0, 0, 1920, 1080};
        },
        10.0));
    Keys({"alt+Return"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            const Geometry g = ReadGeometry(window_);
            return g.width == 2 * kScreenWidth && g.height == 2 * kScreenHeight;
        },
        10.0))
        << "no window at scale 2 after leaving full screen";
    Keys({"e"});
    ExpectCleanExit();
}

struct CommandLineCase {
    std::vector<std::string> arguments;
    int status;
    const char* start;  // how the output starts
};

// The answers go to the standard streams Wine gives the program, and no window opens.
TEST_F(WindowsProgram, TheCommandLineAnswersWithoutAWindow) {
    const CommandLineCase cases[] = {
        {{"--help"}, 0, "Usage: telvardiquosmena [OPTION]...\n"},
        {{"/?"}, 0, "Usage: telvardiquosmena [OPTION]...\n"},
        {{"--version"}, 0, "telvardiquosmena 1."},
        {{"--x"}, 2, "telvardiquosmena: unknown option '--x' (try --help)\n"},
        {{"--scale", "0"}, 2, "telvardiquosmena: --scale takes a whole number"},
    };
    for (const CommandLineCase& c : cases) {
        ProgramUnderTest program(*g_server, TVQ_PROGRAM_PATH,
                                 {{"TVQ_WINE_PROGRAM", TVQ_WINDOWS_EXE}}, c.arguments);
        int status = -1;
        ASSERT_TRUE(program.WaitForExit(20.0, &status)) << c.arguments[0] << " did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments[0];
        const std::string output = program.Output();
        EXPECT_EQ(output.rfind(c.start, 0), 0u) << c.arguments[0] << ": " << output;
        EXPECT_EQ(g_server->ProgramWindow(), 0UL) << c.arguments[0] << " opened a window";
    }
}

}  // namespace
}  // namespace tvq::e2e
