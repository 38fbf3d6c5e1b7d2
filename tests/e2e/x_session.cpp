// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "e2e/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <sstream>

#include "e2e/window_pixels.h"

namespace tvq::e2e {
namespace {

// Xlib's default error handler prints the error and exits the process. With this one in place, a
// request on a window that has just gone makes the call fail, and its caller sees that in the
// return value.
int IgnoreXError(::Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

void CloseXDisplay::operator()(::Display* display) const {
    XCloseDisplay(display);
}

XConnection ConnectTo(const std::string& display) {
    // The handler is process-wide, so a static initializer sets it once, before the first display
    // is opened.
    static const bool installed = [] {
        XSetErrorHandler(IgnoreXError);
        return true;
    }();
    (void)installed;
    // A failed open yields a null connection, which callers must test before use.
    return XConnection(XOpenDisplay(display.c_str()));
}

// Copies the window's contents into a Picture of 0xRRGGBB values, row by row from the top. When
// the window is gone or cannot be read, the picture comes back unfilled, so callers that poll can
// simply grab again.
Picture GrabWindow(::Display* dpy, unsigned long window) {
    Picture picture;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(dpy, window, &attributes) == 0) return picture;
    // The window may shrink between the size query and this request; the server then refuses the
    // read and the result is null.
    XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // XGetPixel hides the image's byte order and row padding. The mask drops anything
            // above the 24 colour bits, so values compare equal to those from Rgb(). In a picture
            // 1024 wide, pixel (3, 2) goes to index 2 * 1024 + 3 = 2051.
            const unsigned long p = XGetPixel(image, x, y);
            picture.rgb[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<std::uint32_t>(p & 0xFFFFFF);
        }
    }
    // Frees the pixel data together with the image structure.
    XDestroyImage(image);
    return picture;
}

std::string XvfbServer::Run(const std::vector<std::string>& argv, int* status) const {
    ChildLaunch launch;
    launch.argv = argv;
    launch.environment = {{"DISPLAY", Display()}};
    return OutputOf(launch, status);
}

std::string XvfbServer::Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
}

unsigned long XvfbServer::ProgramWindow() const {
    // xdotool prints one window id per line and the first is taken. With no match there is nothing
    // to parse, and the result is 0.
    std::istringstream ids(Xdotool({"search", "--onlyvisible", "--name", "^telvardiquosmena"}));
    unsigned long id = 0;
    return (ids >> id) ? id : 0;
}

Picture XvfbServer::Grab(unsigned long window) const {
    const XConnection x = ConnectTo(Display());
    return x ? GrabWindow(x.get(), window) : Picture{};
}

void XvfbServer::SendClientMessage(unsigned long window, const std::string& type,
                                   const std::vector<ClientDatum>& data,
                                   bool toWindowManager) const {
    const XConnection x = ConnectTo(Display());
    if (!x) return;
    ::Display* dpy = x.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, type.c_str(), False);
    event.xclient.format = 32;
    // A format 32 message holds five longs. Further data is dropped, and unused slots stay zero
    // from the event's initialization.
    for (std::size_t i = 0; i < data.size() && i < 5; ++i) {
        event.xclient.data.l[i] =
            data[i].atom.empty() ? data[i].number
                                 : static_cast<long>(XInternAtom(dpy, data[i].atom.c_str(), False));
    }
    // Requests to a window manager go to the root window with these two masks, as it listens
    // there. With an empty mask, the event goes to the client that created the window.
    if (toWindowManager) {
        XSendEvent(dpy, DefaultRootWindow(dpy), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XSendEvent(dpy, window, False, NoEventMask, &event);
    }
    XFlush(dpy);
}

// Asks the program to close by itself, as a title bar's close button would, instead of killing its
// connection.
void XvfbServer::RequestClose(unsigned long window) const {
    SendClientMessage(window, "WM_PROTOCOLS", {{"WM_DELETE_WINDOW"}, {"", CurrentTime}}, false);
}

bool XvfbServer::CursorInvisible() const {
    const XConnection x = ConnectTo(Display());
    if (!x) return false;
    bool invisible = false;
    int eventBase = 0;
    int errorBase = 0;
    if (XFixesQueryExtension(x.get(), &eventBase, &errorBase)) {
        XFixesCursorImage* cursor = XFixesGetCursorImage(x.get());
        if (cursor != nullptr) {
            invisible = true;
            for (int i = 0; i < cursor->width * cursor->height; ++i) {
                // The top byte of each cursor pixel is its alpha, so a single pixel that is not
                // fully transparent, such as 0xFF000000, makes the cursor visible.
                if ((cursor->pixels[i] >> 24) != 0) invisible = false;
            }
            XFree(cursor);
        }
    }
    return invisible;
}

ProgramUnderTest::ProgramUnderTest(const XvfbServer& server, const std::string& path,
                                   const std::map<std::string, std::string>& extraEnvironment,
                                   const std::vector<std::string>& arguments)
    : server_(server) {
    if (output_.Path().empty()) return;
    ChildLaunch launch;
    launch.argv = {path};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    launch.environment = extraEnvironment;
    // try_emplace leaves an existing key alone, so values in extraEnvironment win over these
    // defaults.
    launch.environment.try_emplace("DISPLAY", server.Display());
    launch.environment.try_emplace("SDL_AUDIODRIVER", "dummy");
    // In a sanitizer build, the X and GL libraries keep allocations to the end of the process
    // and unload drivers they opened; a whole-process leak report is about them, not us. The
    // program's own code is leak-checked by the unit tests.
    launch.environment.try_emplace("ASAN_OPTIONS", "detect_leaks=0");
    launch.outputFile = output_.Path();
    process_ = ChildProcess(launch);
}

unsigned long ProgramUnderTest::WaitForWindow(double timeout_s) {
    const auto start = std::chrono::steady_clock::now();
    // Gives up early once the program has ended. The time is checked only between searches, so a
    // slow xdotool run can overshoot the limit.
    while (SecondsSince(start) < timeout_s && Running()) {
        if (const unsigned long id = server_.ProgramWindow(); id != 0) return id;
        SleepMs(50);
    }
    return 0;
}

unsigned long ProgramUnderTest::WaitForFocusedWindow(double timeout_s) {
    const unsigned long window = WaitForWindow(timeout_s);
    // With --sync, xdotool returns only after the focus has moved, so keys sent next reach this
    // window. The timeout covers finding the window, not this step.
    if (window != 0) server_.Xdotool({"windowfocus", "--sync", std::to_string(window)});
    return window;
}

ChildProcess Background(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, const std::string& logPath) {
    ChildLaunch launch;
    launch.argv = argv;
    launch.environment = env;
    launch.outputFile = logPath;
    launch.ownProcessGroup = true;
    launch.endsWithTest = true;
    launch.endSignal = SIGTERM;
    launch.endGrace_s = 5.0;
    return ChildProcess(launch);
}

// The process is returned even if openbox never became ready, so callers must check *ready, which
// is written in either case.
ChildProcess StartOpenbox(const XvfbServer& server, const std::string& logPath,
                          const std::vector<std::string>& arguments, bool* ready) {
    std::vector<std::string> argv = {"openbox", "--sm-disable"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess openbox = Background(argv, {{"DISPLAY", server.Display()}}, logPath);
    *ready = WaitUntil([&] { return ManagesANewWindow(server); }, 30.0);
    return openbox;
}

// Detects a working window manager by its effect: it maps a small probe window and watches up to a
// second for frame extents to be set on it.
bool ManagesANewWindow(const XvfbServer& server) {
    const XConnection x = ConnectTo(server.Display());
    if (!x) return false;
    ::Display* dpy = x.get();
    const Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(dpy, probe);
    XFlush(dpy);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    bool framed = false;
    const auto start = std::chrono::steady_clock::now();
    while (!framed && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reading an absent property also returns Success, but with no items. Only the count of 4,
        // one per frame side, shows that the manager has handled the probe.
        framed = XGetWindowProperty(dpy, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                    &count, &after, &data) == Success &&
                 count == 4;
        // Xlib may allocate a buffer even for an empty result, so it is freed on every round.
        if (data != nullptr) XFree(data);
        if (!framed) SleepMs(20);
    }
    XDestroyWindow(dpy, probe);
    return framed;
}

}  // namespace tvq::e2e
