// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// storm SECONDS PROGRAM [SEED]: the real program in a private Xvfb under random XTest input
// for that long: every keycode but E's (with dead keys and non-ASCII symbols on the spare
// keycodes), modifier combinations, the nine buttons pressed anywhere but on EXIT, moves
// outside the window, focus switches to another window and back, resizes from 1 x 1 up to
// 4000 x 3000. Then the program must still run, have printed nothing, and show Z, G, Up, Up,
// Up as 00 03 00 in the readout and level 3 in the green bar; E must then end it with status
// 0, still silent. Exit status 0 when all holds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "e2e/window_pixels.h"
#include "e2e/x_session.h"
#include "support/child_process.h"
#include "support/test_output.h"
#include "support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using tvq::e2e::SecondsSince;
using tvq::e2e::SleepMs;

int Fail(const std::string& why) {
    std::fprintf(stderr, "storm: FAILED: %s\n", why.c_str());
    return 1;
}

tvq::ChildProcess StartProgram(const std::string& path, const std::string& display,
                               const std::string& output) {
    tvq::ChildLaunch launch;
    launch.argv = {path};
    launch.environment = {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
    launch.unset = {"WAYLAND_DISPLAY"};
    launch.outputFile = output;
    return tvq::ChildProcess(launch);
}

// The top-level window of process `pid` (by _NET_WM_PID), mapped; 0 if none yet.
Window FindWindowOf(Display* dpy, pid_t pid) {
    const Atom wmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            XWindowAttributes attributes{};
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
                XGetWindowAttributes(dpy, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(data);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

struct Geometry {
    int x = 0;  // on the root window
    int y = 0;
    int w = 0;
    int h = 0;
};

Geometry GeometryOf(Display* dpy, Window window) {
    Geometry g;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(dpy, window, &attributes) == 0) return g;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &g.x, &g.y, &child);
    g.w = attributes.width;
    g.h = attributes.height;
    return g;
}

// Whether a pointer at root position (x, y) would be taken as on the EXIT button.
bool OnExit(const Geometry& g, int x, int y) {
    if (g.w <= 0 || g.h <= 0) return false;
    const tvq::ScreenPoint p =
        tvq::PictureToScreen(x - g.x, y - g.y, g.w, g.h, g.w, g.h, tvq::FitPicture(g.w, g.h));
    // With a margin of a few pixels for rounding at small scales.
    return p.x >= 441 - 4 && p.x <= 600 + 4 && p.y >= 404 - 4 && p.y <= 436 + 4;
}

using tvq::e2e::Rgb;

// Whether the readout's row shows `text` from `column`, in a picture that holds the screen.
bool ShowsText(const tvq::Picture& p, int column, const std::string& text) {
    return p.width >= tvq::kScreenWidth && p.height >= tvq::kScreenHeight &&
           tvq::e2e::ShowsText(p, 28, column, text, tvq::e2e::kTextRgb);
}

void Tap(Display* dpy, KeyCode code, int delay_ms = 0) {
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, static_cast<unsigned long>(delay_ms));
    XFlush(dpy);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: storm SECONDS PROGRAM [SEED]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const std::string program = argv[2];
    const std::uint64_t seed =
        argc > 3 ? std::strtoull(argv[3], nullptr, 10) : static_cast<std::uint64_t>(time(nullptr));
    std::mt19937_64 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // Made in this order, ended in the reverse one: the connection goes before the server.
    const tvq::Xvfb xvfb(4096, 3072);
    if (!xvfb.Ok()) return Fail("Xvfb did not start");
    const std::string& display = xvfb.Display();
    const tvq::TemporaryFile output("tvq-storm");
    if (output.Path().empty()) return Fail("no temporary file");
    tvq::ChildProcess child = StartProgram(program, display, output.Path());
    const pid_t pid = child.Pid();
    int result = 0;
    auto alive = [&](int* status) { return child.Running() || !child.WaitForExit(0.0, status); };

    const tvq::e2e::XConnection connection = tvq::e2e::ConnectTo(display);
    Display* dpy = connection.get();
    if (dpy == nullptr) return Fail("cannot open " + display);
    Window window = 0;
    for (const auto start = Clock::now(); window == 0 && SecondsSince(start) < 20.0;) {
        window = FindWindowOf(dpy, pid);
        if (window == 0) SleepMs(50);
    }
    if (window == 0) return Fail("no window appeared; output: " + output.Text());
    SleepMs(1000);  // start-up draws

    // Spare keycodes carry dead keys and symbols beyond ASCII.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(dpy, &minCode, &maxCode);
    const KeySym extra[] = {XK_dead_acute,  XK_dead_grave, XK_dead_circumflex, XK_dead_diaeresis,
                            XK_adiaeresis,  XK_ssharp,     XK_EuroSign,        XK_Cyrillic_a,
                            XK_Greek_alpha, XK_kana_A,     XK_sterling,        XK_yen};
    {
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minCode), maxCode - minCode + 1,
                                          &perCode);
        std::size_t next = 0;
        for (int code = maxCode; code >= minCode && next < std::size(extra); --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
            if (!empty) continue;
            KeySym sym = extra[next++];
            XChangeKeyboardMapping(dpy, code, 1, &sym, 1);
        }
        XFree(map);
        XSync(dpy, False);
    }
    // E's keycodes never go in.
    std::vector<KeyCode> keys;
    {
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minCode), maxCode - minCode + 1,
                                          &perCode);
        for (int code = minCode; code <= maxCode; ++code) {
            bool isE = false;
            for (int i = 0; i < perCode; ++i) {
                const KeySym sym = map[(code - minCode) * perCode + i];
                if (sym == XK_e || sym == XK_E) isE = true;
            }
            if (!isE) keys.push_back(static_cast<KeyCode>(code));
        }
        XFree(map);
    }
    const KeyCode modifiers[] = {
        XKeysymToKeycode(dpy, XK_Shift_L),   XKeysymToKeycode(dpy, XK_Control_L),
        XKeysymToKeycode(dpy, XK_Alt_L),     XKeysymToKeycode(dpy, XK_Super_L),
        XKeysymToKeycode(dpy, XK_Control_R), XKeysymToKeycode(dpy, XK_ISO_Level3_Shift)};
    const KeyCode eCode = XKeysymToKeycode(dpy, XK_e);

    // Another client's window, to take the focus away now and then.
    const Window other =
        XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 3000, 2000, 300, 200, 0, 0, 0);
    XMapWindow(dpy, other);
    XSync(dpy, False);

    Geometry geometry = GeometryOf(dpy, window);
    int held = 0;  // buttons down, as bits 1..9
    std::uint64_t events = 0, keyEvents = 0, pointerEvents = 0, resizes = 0, focusSwitches = 0;
    const auto start = Clock::now();
    int status = 0;
    while (SecondsSince(start) < seconds) {
        const int kind = below(1000);
        if (kind < 450) {
            // A key, alone or with modifiers held around it.
            std::vector<KeyCode> downs;
            const int mods = below(4) == 0 ? 1 + below(2) : 0;
            for (int i = 0; i < mods; ++i) downs.push_back(modifiers[below(6)]);
            for (KeyCode m : downs) XTestFakeKeyEvent(dpy, m, True, CurrentTime);
            Tap(dpy, keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))]);
            for (auto m = downs.rbegin(); m != downs.rend(); ++m)
                XTestFakeKeyEvent(dpy, *m, False, CurrentTime);
            ++keyEvents;
        } else if (kind < 980) {
            // The pointer: a move anywhere on the X screen or a button, never onto EXIT
            // while a button is down.
            ++pointerEvents;
            const bool insideWindow = below(4) != 0 && geometry.w > 0;
            int x = insideWindow ? geometry.x + below(geometry.w) : below(4096);
            int y = insideWindow ? geometry.y + below(geometry.h) : below(3072);
            if (OnExit(geometry, x, y)) continue;
            XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
            if (below(3) == 0) {
                const int button = 1 + below(9);
                const bool down = (held & (1 << button)) == 0;
                XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), down ? True : False,
                                     CurrentTime);
                held ^= 1 << button;
            }
        } else if (kind < 990) {
            // Focus away and back, or to no one.
            ++focusSwitches;
            const int to = below(3);
            XSetInputFocus(dpy,
                           to == 0   ? other
                           : to == 1 ? window
                                     : PointerRoot,
                           RevertToPointerRoot, CurrentTime);
        } else {
            // A resize, with every button up so that no press lands where the picture moves.
            ++resizes;
            for (int b = 1; b <= 9; ++b)
                if ((held & (1 << b)) != 0)
                    XTestFakeButtonEvent(dpy, static_cast<unsigned>(b), False, CurrentTime);
            held = 0;
            const int size = below(4);
            const int w = size == 0 ? 1 + below(8) : size == 1 ? 4000 - below(10) : 1 + below(2000);
            const int h = size == 0 ? 1 + below(8) : size == 1 ? 3000 - below(10) : 1 + below(1500);
            XMoveResizeWindow(dpy, window, below(3), below(3), static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
            XSync(dpy, False);
            geometry = GeometryOf(dpy, window);
        }
        ++events;
        // About 550 events a second, a fast and hostile user's pace rather than a flood the
        // X server would only queue.
        XFlush(dpy);
        std::this_thread::sleep_for(std::chrono::microseconds(1500));
        if (events % 64 == 0) {
            XSync(dpy, False);
            if (!alive(&status)) break;
            geometry = GeometryOf(dpy, window);
        }
    }
    // Everything up, the window back at a size that shows the picture at scale 1, focused.
    for (int b = 1; b <= 9; ++b)
        if ((held & (1 << b)) != 0)
            XTestFakeButtonEvent(dpy, static_cast<unsigned>(b), False, CurrentTime);
    for (KeyCode m : modifiers) XTestFakeKeyEvent(dpy, m, False, CurrentTime);
    XMoveResizeWindow(dpy, window, 0, 0, 1024, 768);
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    SleepMs(200);
    // The pointer on the bar right of the picture: the arrow stands at its top right corner,
    // clear of the readout and the bars.
    XTestFakeMotionEvent(dpy, -1, 1010, 5, CurrentTime);
    XSync(dpy, False);
    std::printf(
        "storm: %llu events in %.0f s (seed %llu): %llu keys, %llu pointer, %llu focus "
        "switches, %llu resizes\n",
        static_cast<unsigned long long>(events), SecondsSince(start),
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(keyEvents),
        static_cast<unsigned long long>(pointerEvents),
        static_cast<unsigned long long>(focusSwitches), static_cast<unsigned long long>(resizes));
    std::fflush(stdout);
    if (!alive(&status)) {
        return Fail("the program ended during the storm (status " + std::to_string(status) +
                    "); output: " + output.Text());
    }
    // Keys still in the type-ahead buffer are taken, one pause each: wait until the picture
    // has stood still for a second (at most 20 s).
    {
        tvq::Picture before = tvq::e2e::GrabWindow(dpy, window);
        int still_ms = 0;
        for (const auto wait = Clock::now(); still_ms < 1000 && SecondsSince(wait) < 20.0;) {
            SleepMs(250);
            tvq::Picture now = tvq::e2e::GrabWindow(dpy, window);
            still_ms = now.rgb == before.rgb ? still_ms + 250 : 0;
            before = std::move(now);
        }
    }

    // Z, G, Up, Up, Up: 00 03 00 and the green bar at level 3.
    const KeySym check[] = {XK_z, XK_g, XK_Up, XK_Up, XK_Up};
    for (KeySym sym : check) {
        Tap(dpy, XKeysymToKeycode(dpy, sym));
        SleepMs(200);
    }
    bool shown = false;
    tvq::Picture grab;
    for (const auto wait = Clock::now(); !shown && SecondsSince(wait) < 10.0; SleepMs(100)) {
        grab = tvq::e2e::GrabWindow(dpy, window);
        shown = ShowsText(grab, 6, "00       03      00") &&
                tvq::e2e::At(grab, 120, 200) == Rgb(tvq::MakePaletteColor(0, 3, 0));
    }
    std::string printed = output.Text();
    if (!shown) {
        // The picture it showed instead, as a failed test leaves it.
        const std::filesystem::path picture = std::filesystem::path(tvq::TestOutputDir()) /
                                              ("storm-" + std::to_string(seed) + ".png");
        std::error_code ignored;
        std::filesystem::create_directories(picture.parent_path(), ignored);
        const std::string written =
            grab.WritePng(picture.string()) ? "; its picture: " + picture.string() : "";
        result = Fail("Z, G, Up, Up, Up did not show 00 03 00 and green level 3" + written);
    }
    if (!printed.empty()) result = Fail("the program printed: " + printed);
    // E ends it: status 0, still silent.
    Tap(dpy, eCode);
    XSync(dpy, False);
    bool ended = false;
    for (const auto wait = Clock::now(); !ended && SecondsSince(wait) < 10.0; SleepMs(20)) {
        ended = !alive(&status);
    }
    printed = output.Text();
    if (!ended) {
        result = Fail("E did not end the program");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result = Fail("E ended it with status " + std::to_string(status));
    } else if (!printed.empty()) {
        result = Fail("the program printed: " + printed);
    }
    if (result == 0) std::printf("storm: alive, silent and correct after the storm\n");
    return result;
}
