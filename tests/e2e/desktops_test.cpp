// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The real program on the desktops people use: Wayland (a nested weston on a private Xvfb,
// driven with xdotool through weston's X11 back-end), X11 under a window manager (openbox),
// and a held key heard through SDL's disk audio driver.
// clang-format off
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its identifiers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "device/machine/window_fit.h"
#include "e2e/program_in_window.h"
#include "e2e/window_pixels.h"
#include "e2e/x_session.h"
#include "support/child_process.h"
#include "support/failure_picture.h"
#include "support/on_path.h"
#include "support/runtime_dir.h"

namespace tvq::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Where the program's picture lies in a grab of the whole desktop.
struct Placed {
    int x = 0;  // desktop pixel of screen pixel (0, 0)'s top-left corner
    int y = 0;
    int scale = 1;
    Picture picture;  // the picture alone, 640 x 480 times the scale
};

// Finds the picture by its background: its top row is background from edge to edge, and so
// is its bottom row, nothing around it is.
std::optional<Placed> FindPicture(const Picture& desktop) {
    for (int y = 0; y < desktop.height; ++y) {
        for (int x = 0; x < desktop.width; ++x) {
            if (desktop.At(x, y) != kBackgroundRgb) continue;
            int run = 0;
            while (x + run < desktop.width && desktop.At(x + run, y) == kBackgroundRgb) ++run;
            if (run % kScreenWidth != 0 || run / kScreenWidth > 3) {
                x += run;
                continue;
            }
            Placed placed;
            placed.scale = run / kScreenWidth;
            placed.x = x;
            placed.y = y;
            const int w = kScreenWidth * placed.scale;
            const int h = kScreenHeight * placed.scale;
            if (y + h > desktop.height) return std::nullopt;  // cut off at the bottom
            if (desktop.At(x, y + h - 1) != kBackgroundRgb ||
                desktop.At(x + w - 1, y + h - 1) != kBackgroundRgb)
                return std::nullopt;
            placed.picture.width = w;
            placed.picture.height = h;
            placed.picture.rgb.resize(static_cast<std::size_t>(w) * h);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    placed.picture.rgb[static_cast<std::size_t>(py) * w + px] =
                        desktop.At(x + px, y + py);
            return placed;
        }
    }
    return std::nullopt;
}

std::string UniqueSocketName() {
    static int count = 0;
    return "tvq-h4-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

// A weston compositor: nested in a window of `x`'s Xvfb (its X11 back-end, with its seat),
// or headless (no seat at all) when `x` is null.
class Weston {
public:
    // The output is width x height output units.
    Weston(const XvfbServer* x, int width, int height, int outputScale = 1)
        : socket_(UniqueSocketName()) {
        std::vector<std::string> argv = {"weston", "--no-config", "--idle-time=0",
                                         "--socket=" + socket_};
        std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime_.Path()}};
        if (x != nullptr) {
            argv.insert(
                argv.end(),
                {"--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(width),
                 "--height=" + std::to_string(height), "--scale=" + std::to_string(outputScale)});
            env["DISPLAY"] = x->Display();
        } else {
            argv.insert(argv.end(), {"--backend=headless-backend.so"});
            env["DISPLAY"] = "";
        }
        env["WAYLAND_DISPLAY"] = "";
        log_ = runtime_.Path() + ".log";
        process_ = Background(argv, env, log_);
        const std::string socketPath = runtime_.Path() + "/" + socket_;
        ready_ = WaitUntil(
            [&] {
                struct stat st {};
                return stat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
            },
            30.0);
        // The output window, in X pixels: the output's size in output units times its scale.
        const int pixelsWide = width * outputScale;
        const int pixelsHigh = height * outputScale;
        if (ready_ && x != nullptr) {
            // Its desktop is up once its output window is mapped and the background drawn.
            ready_ = WaitUntil(
                [&] {
                    window_ = FindWindow(*x);
                    if (window_ == 0) return false;
                    const Picture p = x->Grab(window_);
                    return p.width == pixelsWide && p.height == pixelsHigh &&
                           p.At(pixelsWide / 2, pixelsHigh / 2) != 0;
                },
                30.0);
            // Weston follows the X pointer only once it has entered its window: the pointer
            // starts outside it (the X screen is larger), the first move brings it in.
            x->Xdotool(
                {"mousemove", std::to_string(pixelsWide + 20), std::to_string(pixelsHigh + 20)});
        }
    }
    ~Weston() {
        process_ = ChildProcess();  // ends it before its log goes
        std::remove(log_.c_str());
    }

    bool Ready() const { return ready_; }
    std::string Log() const { return FileText(log_); }
    unsigned long Window() const { return window_; }
    // The environment of a client of this compositor and of nothing else.
    std::map<std::string, std::string> ClientEnvironment() const {
        return {
            {"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_.Path()}, {"DISPLAY", ""}};
    }

private:
    static unsigned long FindWindow(const XvfbServer& x) {
        std::istringstream ids(
            x.Xdotool({"search", "--onlyvisible", "--class", "^Weston Compositor$"}));
        unsigned long id = 0;
        return (ids >> id) ? id : 0;
    }

    RuntimeDir runtime_;
    std::string socket_;
    std::string log_;
    ChildProcess process_;
    unsigned long window_ = 0;
    bool ready_ = false;
};

// The program as a Wayland client of a nested weston, seen and driven through the Xvfb that
// weston's output window lives in.
class WaylandProgram : public ::testing::Test {
protected:
    void Start(int width, int height, int outputScale) {
        REQUIRE_TOOL("weston");
        ASSERT_TRUE(x_.Ok()) << "Xvfb did not start";
        weston_ = std::make_unique<Weston>(&x_, width, height, outputScale);
        ASSERT_TRUE(weston_->Ready()) << "weston did not start: " << weston_->Log();
        program_ =
            std::make_unique<ProgramUnderTest>(x_, TVQ_PROGRAM_PATH, weston_->ClientEnvironment());
        ASSERT_TRUE(WaitForPicture(StartUpDrawn, 30.0))
            << "the start-up picture never showed whole on weston's output; output: "
            << program_->Output();
        // Keys go to the X window under the pointer (weston's), and weston gives them to
        // the window it has activated, the program's.
        MoveTo(320, 240);
    }

    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        KeepPictureOfFailure(desktop_, std::string("desktops-") + info->name(), "desktop picture");
        program_.reset();
        weston_.reset();
    }

    // Grabs weston's output until the program's picture shows and satisfies `condition`.
    bool WaitForPicture(const std::function<bool(const Picture&)>& condition,
                        double timeout_s = 10.0) {
        return WaitUntil(
            [&] {
                desktop_ = x_.Grab(weston_->Window());
                std::optional<Placed> placed = FindPicture(desktop_);
                if (!placed) return false;
                placed_ = *placed;
                return condition(placed_.picture);
            },
            timeout_s);
    }

    // Moves the pointer over screen pixel (x, y) of the picture (weston's window is at the
    // X screen's origin, one X pixel per output pixel).
    void MoveTo(int x, int y) {
        const int s = placed_.scale;
        x_.Xdotool({"mousemove", std::to_string(placed_.x + x * s + s / 2),
                    std::to_string(placed_.y + y * s + s / 2)});
    }
    void Press(int x, int y) {
        MoveTo(x, y);
        SleepMs(100);
        x_.Xdotool({"mousedown", "1"});
        SleepMs(300);
        x_.Xdotool({"mouseup", "1"});
    }
    void Keys(std::initializer_list<std::string> keys) {
        std::vector<std::string> args = {"key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        x_.Xdotool(args);
    }
    void ExpectCleanExit() { ExpectEndsCleanly(*program_, 10.0); }

    XvfbServer x_{1700, 1300};  // larger than weston's output window
    std::unique_ptr<Weston> weston_;
    std::unique_ptr<ProgramUnderTest> program_;
    Picture desktop_;
    Placed placed_;
};

// The output of 1300 x 990 has room for scale 2 only without the panel and the title bar.
TEST_F(WaylandProgram, OpensWithItsTitleBarOnTheOutputAndEEndsIt) {
    ASSERT_NO_FATAL_FAILURE(Start(1300, 990, 1));
    EXPECT_EQ(placed_.scale, 1) << "at scale 2 the window would not fit under weston's panel";
    EXPECT_GE(placed_.y, 48) << "no room above the picture for the panel and the title bar";
    EXPECT_LE(placed_.y + kScreenHeight * placed_.scale, 990);
    EXPECT_EQ(At(placed_.picture, 400, 100), 0u) << "swatch";
    EXPECT_EQ(At(placed_.picture, 280, 61), kWhiteRgb) << "swatch frame";
    Keys({"g", "Up", "Up"});
    EXPECT_TRUE(WaitForPicture([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       02      00", kTextRgb) &&
               At(p, 120, 200) == Rgb(MakePaletteColor(0, 2, 0));
    })) << "green bar or readout did not follow G Up Up";
    Keys({"e"});
    ExpectCleanExit();
}

TEST_F(WaylandProgram, PressesAndQuickClicksWork) {
    ASSERT_NO_FATAL_FAILURE(Start(1600, 1200, 1));  // room for scale 2
    // Level rows of the blue strip: y = 221 is level 31 under the pointer, so 32 afterwards.
    Press(25, 221);
    EXPECT_TRUE(WaitForPicture([](const Picture& p) {
        return ShowsText(p, 28, 6, "20       00      00", kTextRgb);
    })) << "a press on the blue level rows did not set the level";
    // Three quick clicks on the green "^": press and release arrive together.
    MoveTo(91, 388);
    for (int i = 0; i < 3; ++i) {
        SleepMs(400);
        x_.Xdotool({"click", "1"});
    }
    EXPECT_TRUE(WaitForPicture([](const Picture& p) {
        return ShowsText(p, 28, 6, "20       03      00", kTextRgb);
    })) << "quick clicks on the green \"^\" were lost";
    Press(kExitButton.x, kExitButton.y);
    ExpectCleanExit();
}

TEST_F(WaylandProgram, AtOutputScaleTwoDrawsTwiceTheWindowSizeAndMapsPresses) {
    ASSERT_NO_FATAL_FAILURE(Start(800, 600, 2));
    // A window of 640 x 480 output units, drawn with 1280 x 960 pixels: sharp, not blown up.
    ASSERT_EQ(placed_.scale, 2);
    EXPECT_EQ(UnevenSquares(placed_.picture, 2), 0) << "screen pixels not drawn as whole squares";
    // One-pixel detail survives: the frame line is two pixels wide, not four.
    EXPECT_NE(placed_.picture.At(2 * 281 + 1, 2 * 62 + 1), kWhiteRgb);
    Press(90, 221);  // green strip, level 31 under the pointer
    EXPECT_TRUE(WaitForPicture([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press at output scale 2 did not land on the green level rows";
    Keys({"e"});
    ExpectCleanExit();
}

// Full screen under weston: the output covered at the fit's whole scale, keys working, and the
// window back where it was after, for each key that switches.
TEST_F(WaylandProgram, AltEnterF11AndEscapeSwitchFullScreenAndBack) {
    ASSERT_NO_FATAL_FAILURE(Start(1300, 990, 1));
    const Placed windowed = placed_;
    ASSERT_EQ(windowed.scale, 1);
    const PixelRect full = FitPicture(1300, 990);
    ASSERT_EQ(full.w, 2 * kScreenWidth);
    const struct {
        const char* enter;
        const char* leave;
    } cases[] = {{"alt+Return", "alt+Return"}, {"F11", "Escape"}, {"F11", "F11"}};
    for (const auto& c : cases) {
        Keys({c.enter});
        EXPECT_TRUE(WaitForPicture([&](const Picture&) {
            return placed_.scale == 2 && placed_.x == full.x && placed_.y == full.y;
        })) << c.enter
            << " did not fill weston's output";
        EXPECT_EQ(desktop_.At(full.x - 1, full.y + 10), 0u) << "black around the picture";
        EXPECT_EQ(desktop_.At(full.x + 10, full.y - 1), 0u) << "black around the picture";
        Keys({c.leave});
        EXPECT_TRUE(WaitForPicture([&](const Picture&) {
            return placed_.scale == 1 && placed_.x == windowed.x && placed_.y == windowed.y;
        })) << c.leave
            << " did not give the window back where it was";
    }
    // Keys in full screen. (A press is left to the X11 and Windows tests: over a full-screen
    // surface this nested weston moves its pointer on a button press, so the press would land
    // where weston put it, not where the test pointed.)
    Keys({"F11"});
    ASSERT_TRUE(WaitForPicture([&](const Picture&) { return placed_.scale == 2; }));
    Keys({"g", "Up", "Up"});
    EXPECT_TRUE(WaitForPicture([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       02      00", kTextRgb) &&
               ShowsText(p, 26, 13, "GREEN", kSelectedRgb);
    })) << "keys did not act in full screen";
    Keys({"e"});
    ExpectCleanExit();
}

// A compositor with no input seat (kiosks, headless): one line and status 1, no crash; with
// an X display at hand, the program goes there instead.
TEST(SeatlessWayland, StopsWithOneLineOrFallsBackToX11) {
    REQUIRE_TOOL("weston");
    Weston weston(nullptr, 0, 0);
    ASSERT_TRUE(weston.Ready()) << "weston did not start: " << weston.Log();
    {
        const XvfbServer none;
        ProgramUnderTest program(none, TVQ_PROGRAM_PATH, weston.ClientEnvironment());
        int status = -1;
        ASSERT_TRUE(program.WaitForExit(20.0, &status)) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << " (a crash?)";
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string output = program.Output();
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line: " << output;
        EXPECT_NE(output.find("no input seat"), std::string::npos) << output;
    }
    {
        // An X display that does not answer either (:419 is never started by these tests).
        const XvfbServer none;
        std::map<std::string, std::string> env = weston.ClientEnvironment();
        env["DISPLAY"] = ":419";
        ProgramUnderTest program(none, TVQ_PROGRAM_PATH, env);
        int status = -1;
        ASSERT_TRUE(program.WaitForExit(20.0, &status)) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string output = program.Output();
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line: " << output;
        EXPECT_NE(output.find("DISPLAY=:419 does not answer and the Wayland display"),
                  std::string::npos)
            << output;
    }
    {
        const XvfbServer x(1024, 768);
        ASSERT_TRUE(x.Ok());
        std::map<std::string, std::string> env = weston.ClientEnvironment();
        env["DISPLAY"] = x.Display();
        ProgramUnderTest program(x, TVQ_PROGRAM_PATH, env);
        EXPECT_TRUE(WaitUntil([&] { return x.ProgramWindow() != 0; }, 20.0))
            << "no window on the X display; output: " << program.Output();
        EXPECT_TRUE(program.Running());
    }
}

// The frame a window manager has put around a window, from _NET_FRAME_EXTENTS, and where the
// window lies on the screen.
struct Framed {
    bool known = false;
    long left = 0, right = 0, top = 0, bottom = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

Framed ReadFrame(const XvfbServer& server, unsigned long window) {
    Framed f;
    const XConnection x = ConnectTo(server.Display());
    if (!x) return f;
    ::Display* dpy = x.get();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(dpy, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        f.left = v[0];
        f.right = v[1];
        f.top = v[2];
        f.bottom = v[3];
        f.known = true;
    }
    if (data != nullptr) XFree(data);
    XWindowAttributes attributes{};
    Window child = 0;
    if (XGetWindowAttributes(dpy, window, &attributes) != 0) {
        f.width = attributes.width;
        f.height = attributes.height;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &f.x, &f.y, &child);
    }
    return f;
}

struct WindowManagerCase {
    int width;
    int height;
    int scale;          // the scale the framed window fits at
    int titleFontSize;  // of openbox's title bar, 0 for its own default
};

// Files a test writes, removed however it ends.
struct RemovedAtEnd {
    std::vector<std::string> paths;
    const std::string* later = nullptr;  // named once known
    ~RemovedAtEnd() {
        for (const auto& p : paths) std::remove(p.c_str());
        if (later != nullptr && !later->empty()) std::remove(later->c_str());
    }
};

// An openbox configuration whose title bars use a font of this size.
std::string WriteOpenboxConfig(int titleFontSize) {
    const std::string path = "/tmp/tvq-h4-openbox-" + std::to_string(getpid()) + ".xml";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><theme>\n";
    for (const char* place : {"ActiveWindow", "InactiveWindow"}) {
        out << "<font place=\"" << place << "\"><name>sans</name><size>" << titleFontSize
            << "</size></font>\n";
    }
    out << "</theme></openbox_config>\n";
    return path;
}

class UnderOpenbox : public ::testing::TestWithParam<WindowManagerCase> {};

// The framed window lies entirely on the screen, once the frame is known and the window has
// settled, at the largest scale at which it does.
TEST_P(UnderOpenbox, TheFramedWindowFitsTheScreen) {
    REQUIRE_TOOL("openbox");
    const WindowManagerCase c = GetParam();
    const XvfbServer x(c.width, c.height);
    ASSERT_TRUE(x.Ok());
    const std::string log = "/tmp/tvq-h4-openbox-" + std::to_string(getpid()) + ".log";
    std::string config;
    const RemovedAtEnd files{{log}, &config};
    std::vector<std::string> arguments;
    if (c.titleFontSize != 0) {
        config = WriteOpenboxConfig(c.titleFontSize);
        arguments = {"--config-file", config};
    }
    bool ready = false;
    ChildProcess openbox = StartOpenbox(x, log, arguments, &ready);
    ASSERT_TRUE(ready) << "openbox did not start";
    ProgramUnderTest program(x, TVQ_PROGRAM_PATH);
    unsigned long window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = x.ProgramWindow()) != 0; }, 30.0))
        << "no window; program " << (program.Running() ? "running" : "ended")
        << ", unmapped windows of its name: "
        << x.Xdotool({"search", "--name", "^telvardiquosmena"}) << "output: " << program.Output()
        << "openbox " << (openbox.Running() ? "running" : "ended") << ": " << FileText(log);
    // Frame extents arrive some time after the window is shown; then the window may step
    // down once. It has settled when it kept its size and place for a second.
    Framed f;
    ASSERT_TRUE(WaitUntil([&] { return (f = ReadFrame(x, window)).known; }, 20.0))
        << "openbox never framed the window";
    Framed settled = f;
    const auto start = Clock::now();
    auto stableSince = Clock::now();
    while (SecondsSince(stableSince) < 1.0 && SecondsSince(start) < 20.0) {
        SleepMs(50);
        f = ReadFrame(x, window);
        if (f.width != settled.width || f.height != settled.height || f.x != settled.x ||
            f.y != settled.y || f.top != settled.top) {
            settled = f;
            stableSince = Clock::now();
        }
    }
    EXPECT_EQ(settled.width, kScreenWidth * c.scale);
    EXPECT_EQ(settled.height, kScreenHeight * c.scale);
    EXPECT_GE(settled.x - settled.left, 0);
    EXPECT_GE(settled.y - settled.top, 0);
    EXPECT_LE(settled.x + settled.width + settled.right, c.width);
    EXPECT_LE(settled.y + settled.height + settled.bottom, c.height)
        << "the framed window hangs off the bottom (frame top " << settled.top << ")";
    EXPECT_TRUE(program.Running());
}

INSTANTIATE_TEST_SUITE_P(Screens, UnderOpenbox,
                         ::testing::Values(WindowManagerCase{1300, 980, 1, 0},  // 2 would hang off
                                           WindowManagerCase{1920, 1080, 2, 0},
                                           WindowManagerCase{2048, 1600, 3, 0},
                                           // A title bar of about 100 px, more than the room
                                           // kept for it: opened at 2, the window steps down.
                                           WindowManagerCase{1300, 1030, 1, 60}),
                         [](const ::testing::TestParamInfo<WindowManagerCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.titleFontSize != 0 ? "TallTitleBar" : "");
                         });

struct LayoutCase {
    const char* layout;
};

class UnderKeyboardLayout : public ::testing::TestWithParam<LayoutCase> {};

// Letters are the layout's own: Z, which resets, sits where W or Y does on French and German
// keyboards (xdotool presses the key that types "z" under the layout set).
TEST_P(UnderKeyboardLayout, LettersAreTheLayoutsOwn) {
    const LayoutCase c = GetParam();
    const XvfbServer x(1024, 768);
    ASSERT_TRUE(x.Ok());
    int status = -1;
    x.Run({"setxkbmap", "-layout", c.layout}, &status);
    ASSERT_EQ(status, 0) << "setxkbmap -layout " << c.layout << " failed";
    ProgramUnderTest program(x, TVQ_PROGRAM_PATH);
    const unsigned long window = program.WaitForFocusedWindow(30.0);
    ASSERT_NE(window, 0UL) << "no window; output: " << program.Output();
    ASSERT_TRUE(WaitUntil([&] { return StartUpDrawn(x.Grab(window)); }, 10.0));
    x.Xdotool({"key", "--delay", "120", "Up", "Up"});
    ASSERT_TRUE(WaitUntil([&] { return ShownLevel(x.Grab(window), 23) == 2; }, 10.0));
    x.Xdotool({"key", "z"});  // Z resets
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(x.Grab(window), 23) == 0; }, 10.0))
        << "z did not reset the colours under the " << c.layout << " layout";
    x.Xdotool({"key", "e"});
    ASSERT_TRUE(program.WaitForExit(10.0, &status)) << "E did not end the program";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(program.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, UnderKeyboardLayout,
                         ::testing::Values(LayoutCase{"us"}, LayoutCase{"fr"}, LayoutCase{"de"}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.layout);
                         });

// A held key in the real window, with the sound recorded by SDL's disk audio driver
// (48000 Hz, 16-bit mono, written as the device plays).
class HeldKeyInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.Ok());
        audio_ = "/tmp/tvq-h4-audio-" + std::to_string(getpid()) + ".raw";
        program_ = std::make_unique<ProgramUnderTest>(
            x_, TVQ_PROGRAM_PATH,
            std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "disk"},
                                               {"SDL_DISKAUDIOFILE", audio_}});
        window_ = program_->WaitForFocusedWindow(30.0);
        ASSERT_NE(window_, 0UL) << "no window; output: " << program_->Output();
        ASSERT_TRUE(WaitUntil([&] { return StartUpDrawn(Grab()); }, 10.0));
    }
    void TearDown() override {
        program_.reset();
        std::remove(audio_.c_str());
    }
    Picture Grab() { return x_.Grab(window_); }
    std::uintmax_t AudioBytes() const {
        std::error_code ignored;
        return std::filesystem::file_size(audio_, ignored);
    }
    // The byte just past the last non-silent sample of the recording.
    std::uintmax_t EndOfSound() const {
        std::ifstream in(audio_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::uintmax_t end = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            if (bytes[i] != 0 || bytes[i + 1] != 0) end = i + 2;
        return end;
    }

    static constexpr double kBytesPerSecond = 48000.0 * 2;
    XvfbServer x_{1024, 768};
    std::string audio_;
    std::unique_ptr<ProgramUnderTest> program_;
    unsigned long window_ = 0;
};

TEST_F(HeldKeyInWindow, QuickClicksOnTheArrowAreNotLost) {
    // xdotool's click sends the press and the release back to back.
    const Picture p = Grab();
    const int scale = p.width / kScreenWidth;
    x_.Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(91 * scale),
                std::to_string(388 * scale)});
    for (int i = 0; i < 5; ++i) {
        SleepMs(300);
        x_.Xdotool({"click", "1"});
    }
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(Grab(), 15) == 5; }, 10.0))
        << "green shows " << ShownLevel(Grab(), 15) << " after 5 clicks on its \"^\"";
}

TEST_F(HeldKeyInWindow, UpHeldFiveSecondsStopsWithinOneStepOfRelease) {
    // Red is selected and at 0.
    x_.Xdotool({"keydown", "Up"});
    SleepMs(5000);
    x_.Xdotool({"keyup", "Up"});
    const int atRelease = ShownLevel(Grab(), 23);
    SleepMs(1500);
    const int later = ShownLevel(Grab(), 23);
    std::fprintf(stderr, "Up held 5 s: level %d at release, %d 1.5 s later\n", atRelease, later);
    EXPECT_GE(atRelease, 35) << "too few steps in 5 s";
    EXPECT_LE(later - atRelease, 1) << "still stepping after the release: " << atRelease
                                    << " at release, " << later << " 1.5 s later";
}

TEST_F(HeldKeyInWindow, AtALimitTheBeepStopsWithinAQuarterSecondOfRelease) {
    for (const int hold_ms : {1500, 5000}) {
        // Down at level 0: every step beeps.
        x_.Xdotool({"keydown", "Down"});
        SleepMs(hold_ms);
        x_.Xdotool({"keyup", "Down"});
        const std::uintmax_t release = AudioBytes();
        SleepMs(1500);
        ASSERT_GT(AudioBytes(), release + kBytesPerSecond) << "the recording is not running";
        const std::uintmax_t end = EndOfSound();
        ASSERT_GT(end, 0u) << "no beep was recorded";
        const double after_s =
            (static_cast<double>(end) - static_cast<double>(release)) / kBytesPerSecond;
        std::fprintf(stderr, "Down held %d ms at 0: sound ends %.3f s after the release\n", hold_ms,
                     after_s);
        EXPECT_LE(after_s, 0.25) << "sound went on " << after_s << " s after a " << hold_ms
                                 << " ms hold";
    }
    EXPECT_EQ(ShownLevel(Grab(), 23), 0);
}

// Full screen on X11: Alt+Enter, F11 and Escape, with openbox and with no window manager.

// Whether the window manager has put _NET_WM_STATE_FULLSCREEN on the window.
bool MarkedFullScreen(const XvfbServer& server, unsigned long window) {
    const XConnection x = ConnectTo(server.Display());
    if (!x) return false;
    ::Display* dpy = x.get();
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool marked = false;
    if (XGetWindowProperty(dpy, window, state, 0, 32, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) marked = marked || atoms[i] == full;
    }
    if (data != nullptr) XFree(data);
    return marked;
}

// Asks the window manager to maximise the window, as its title bar's button does (add both
// states, from an application).
void AskMaximised(const XvfbServer& server, unsigned long window) {
    server.SendClientMessage(
        window, "_NET_WM_STATE",
        {{"", 1}, {"_NET_WM_STATE_MAXIMIZED_VERT"}, {"_NET_WM_STATE_MAXIMIZED_HORZ"}, {"", 1}},
        true);
}

bool SameGeometry(const Framed& a, const Framed& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The window once it has kept its size and place for `calm_s`.
Framed Settled(const XvfbServer& x, unsigned long window, double calm_s) {
    Framed settled = ReadFrame(x, window);
    const auto start = Clock::now();
    auto stableSince = Clock::now();
    while (SecondsSince(stableSince) < calm_s && SecondsSince(start) < 20.0) {
        SleepMs(50);
        const Framed f = ReadFrame(x, window);
        if (!SameGeometry(f, settled) || f.known != settled.known) {
            settled = f;
            stableSince = Clock::now();
        }
    }
    return settled;
}

// The 640 x 480 screen as shown, each pixel sampled at the centre of its place in the picture.
Picture Sampled(const Picture& shown) {
    Picture p;
    p.width = kScreenWidth;
    p.height = kScreenHeight;
    p.rgb.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            p.rgb[static_cast<std::size_t>(y) * kScreenWidth + x] = At(shown, x, y);
    return p;
}

// The pointer is parked at the screen's bottom right corner, where the picture is plain
// background; the driver's arrow there may lag a move, so that corner is not compared.
constexpr int kParkX = 630;
constexpr int kParkY = 470;
// The driver's arrow drawn at the parked place (the background there otherwise).
bool ArrowParked(const Picture& p) {
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            if (p.At(kParkX + dx, kParkY + dy) != kBackgroundRgb) return true;
    return false;
}

bool SameAwayFromThePointer(const Picture& a, const Picture& b) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if ((x < kParkX - 30 || y < kParkY - 30) && a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// Where two screens differ, for a failure's message.
std::string Differences(const Picture& a, const Picture& b) {
    int count = 0;
    std::string first;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if ((x < kParkX - 30 || y < kParkY - 30) && a.At(x, y) != b.At(x, y) && ++count == 1)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return std::to_string(count) + " pixels differ, the first at " + first;
}

struct FullScreenCase {
    int width;
    int height;
    bool windowManager;
    const char* enter;  // xdotool's name of the key that enters full screen
    const char* leave;  // and of the one that leaves it
};

class FullScreenOnX11 : public ::testing::TestWithParam<FullScreenCase> {
protected:
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        KeepPictureOfFailure(last_, std::string("fullscreen-") + info->name(), "window picture");
        program_.reset();
        openbox_ = ChildProcess();
        std::remove(log_.c_str());
    }

    void Start(const std::vector<std::string>& arguments) {
        const FullScreenCase c = GetParam();
        x_ = std::make_unique<XvfbServer>(c.width, c.height);
        ASSERT_TRUE(x_->Ok());
        if (c.windowManager) {
            REQUIRE_TOOL("openbox");
            log_ = "/tmp/tvq-h4-openbox-fs-" + std::to_string(getpid()) + ".log";
            bool ready = false;
            openbox_ = StartOpenbox(*x_, log_, {}, &ready);
            ASSERT_TRUE(ready) << "openbox did not start";
        }
        program_ = std::make_unique<ProgramUnderTest>(
            *x_, TVQ_PROGRAM_PATH, std::map<std::string, std::string>{}, arguments);
        ASSERT_TRUE(WaitUntil([&] { return (window_ = x_->ProgramWindow()) != 0; }, 30.0))
            << "no window; output: " << program_->Output();
        first_ = ReadFrame(*x_, window_);
        if (c.windowManager) {
            ASSERT_TRUE(WaitUntil([&] { return ReadFrame(*x_, window_).known; }, 20.0))
                << "openbox never framed the window";
        }
        x_->Xdotool({"windowfocus", "--sync", std::to_string(window_)});
        ASSERT_TRUE(WaitFor(StartUpDrawn)) << "the start-up picture never showed";
    }

    bool WaitFor(const std::function<bool(const Picture&)>& condition) {
        return WaitUntil(
            [&] {
                last_ = x_->Grab(window_);
                return last_.width > 0 && condition(Sampled(last_));
            },
            10.0);
    }

    // Full screen as the window manager (or, without one, the window itself) shows it.
    bool CoversTheScreen() {
        const FullScreenCase c = GetParam();
        return WaitUntil(
            [&] {
                const Framed f = ReadFrame(*x_, window_);
                return f.x == 0 && f.y == 0 && f.width == c.width && f.height == c.height &&
                       (!c.windowManager || MarkedFullScreen(*x_, window_));
            },
            10.0);
    }

    // Moves the pointer over screen pixel (x, y) of the picture in the window as it is now.
    void MoveTo(int x, int y) {
        const Framed f = ReadFrame(*x_, window_);
        const WindowPoint w = ToWindow(f.width, f.height, x, y);
        x_->Xdotool({"mousemove", std::to_string(f.x + w.x), std::to_string(f.y + w.y)});
    }

    // Holds the button for 0.3 s on the green strip where level 31 is under the pointer.
    void PressGreenStrip() {
        MoveTo(90, 221);
        SleepMs(100);
        x_->Xdotool({"mousedown", "1"});
        SleepMs(300);
        x_->Xdotool({"mouseup", "1"});
    }

    void Keys(std::initializer_list<std::string> keys) {
        std::vector<std::string> args = {"key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        x_->Xdotool(args);
    }

    std::unique_ptr<XvfbServer> x_;
    std::string log_;
    ChildProcess openbox_;
    std::unique_ptr<ProgramUnderTest> program_;
    unsigned long window_ = 0;
    Framed first_;  // the window as it was first seen
    Picture last_;
};

// In and out again: the screen covered, the picture exact where the one fit rule puts it and
// black around it, keys and a press on a strip working, then the window exactly as it was.
TEST_P(FullScreenOnX11, EntersShowsTheExactPictureWorksAndLeavesTheWindowAsItWas) {
    const FullScreenCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start({}));
    const Framed before = Settled(*x_, window_, 1.0);
    MoveTo(kParkX, kParkY);
    ASSERT_TRUE(WaitFor([](const Picture& p) { return StartUpDrawn(p) && ArrowParked(p); }))
        << "the driver's arrow never reached the corner";
    const Picture windowed = Sampled(last_);

    Keys({c.enter});
    ASSERT_TRUE(CoversTheScreen()) << c.enter << " did not make the window cover the screen";
    MoveTo(kParkX, kParkY);
    ASSERT_TRUE(WaitFor([&](const Picture& p) { return SameAwayFromThePointer(p, windowed); }))
        << "the full screen's picture sampled at its pixels' centres is not the window's";
    ASSERT_EQ(last_.width, c.width);
    ASSERT_EQ(last_.height, c.height);
    // Sharp: no colour the window's picture does not have; black outside the picture.
    ExpectSharpFit(last_, Colours(windowed));

    Keys({"g", "Up", "Up"});
    EXPECT_TRUE(WaitFor([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       02      00", kTextRgb) &&
               At(p, 120, 200) == Rgb(MakePaletteColor(0, 2, 0));
    })) << "G Up Up did not show in full screen";
    PressGreenStrip();
    EXPECT_TRUE(WaitFor([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press on the green strip in full screen did not set its level";

    Keys({c.leave});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return SameGeometry(ReadFrame(*x_, window_), before) && !MarkedFullScreen(*x_, window_);
        },
        10.0))
        << c.leave << " did not give the window back as it was: " << before.width << "x"
        << before.height << "+" << before.x << "+" << before.y << " before";
    EXPECT_TRUE(SameGeometry(Settled(*x_, window_, 1.0), before)) << "the window moved after";
    EXPECT_TRUE(WaitFor([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "the window's picture after full screen";
    Keys({"e"});
    ExpectEndsCleanly(*program_, 10.0);
}

// --fullscreen starts so, never as a window first, and leaving gives the window of a plain start.
TEST_P(FullScreenOnX11, StartedFullScreenCoversTheScreenFromItsFirstShow) {
    const FullScreenCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start({"--fullscreen"}));
    EXPECT_EQ(first_.width, c.width) << "first shown as a window";
    EXPECT_EQ(first_.height, c.height) << "first shown as a window";
    EXPECT_TRUE(CoversTheScreen());
    Keys({c.leave});
    EXPECT_TRUE(WaitUntil(
        [&] {
            const Framed f = ReadFrame(*x_, window_);
            const int scale = StartScale(c.width, c.height, nullptr, 0);
            return f.width == kScreenWidth * scale && f.height == kScreenHeight * scale;
        },
        10.0))
        << "no window at the largest whole scale after " << c.leave;
    Keys({"e"});
    ExpectEndsCleanly(*program_, 10.0);
}

// Maximised on a laptop's screen, where scale 2 does not fit: the sharp fraction that fills
// the height, exact at every pixel's centre, and presses landing through it.
class MaximisedOnX11 : public FullScreenOnX11 {};

TEST_P(MaximisedOnX11, ShowsTheSharpFractionalFitExactAtEachPixelsCentre) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    const Framed before = Settled(*x_, window_, 1.0);
    ASSERT_EQ(before.width, kScreenWidth) << "scale 2 does not fit, scale 1 does";
    MoveTo(kParkX, kParkY);
    ASSERT_TRUE(WaitFor([](const Picture& p) { return StartUpDrawn(p) && ArrowParked(p); }))
        << "the driver's arrow never reached the corner";
    const Picture windowed = Sampled(last_);
    AskMaximised(*x_, window_);
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFrame(*x_, window_).width > 2 * kScreenWidth - 100; }, 10.0))
        << "openbox did not maximise the window";
    const Framed maximised = Settled(*x_, window_, 0.5);
    const PixelRect picture = FitPicture(maximised.width, maximised.height);
    EXPECT_NE(picture.w % kScreenWidth, 0)
        << "a whole scale in " << maximised.width << "x" << maximised.height;
    EXPECT_GE(picture.h * 100, maximised.height * 85);
    MoveTo(kParkX, kParkY);
    ASSERT_TRUE(WaitFor([&](const Picture& p) {
        return last_.width == maximised.width && SameAwayFromThePointer(p, windowed);
    })) << "the maximised picture sampled at its pixels' centres is not the window's: "
        << Differences(Sampled(last_), windowed);
    ExpectSharpFit(last_, Colours(windowed));
    PressGreenStrip();
    EXPECT_TRUE(WaitFor([](const Picture& p) {
        return ShowsText(p, 28, 6, "00       20      00", kTextRgb);
    })) << "a press through the fractional fit did not set the green level";
    Keys({"e"});
    ExpectEndsCleanly(*program_, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Laptop, MaximisedOnX11,
                         ::testing::Values(FullScreenCase{1600, 900, true, "", ""}),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(
    Screens, FullScreenOnX11,
    ::testing::Values(FullScreenCase{1920, 1080, true, "alt+Return", "alt+Return"},
                      FullScreenCase{1024, 768, true, "F11", "Escape"},
                      FullScreenCase{1920, 1080, true, "F11", "F11"},
                      FullScreenCase{1024, 768, true, "alt+Return", "alt+Return"},
                      FullScreenCase{1024, 768, false, "alt+Return", "Escape"}),
    [](const ::testing::TestParamInfo<FullScreenCase>& info) {
        auto name = [](std::string key) {
            key.erase(std::remove_if(key.begin(), key.end(), [](char ch) { return ch == '+'; }),
                      key.end());
            return key;
        };
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
               (info.param.windowManager ? "Openbox" : "NoWindowManager") + name(info.param.enter) +
               name(info.param.leave);
    });

}  // namespace
}  // namespace tvq::e2e
