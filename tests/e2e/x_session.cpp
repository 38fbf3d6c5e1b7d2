#include "e2e/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "device/testing/png_dump.h"
#include "e2e/screen_reading.h"

extern char** environ;

namespace tvq::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// The current environment with some variables replaced.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (changes.count(name) == 0) env.push_back(entry);
    }
    for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
    return env;
}

bool WaitPid(pid_t pid, double timeout_s, int* status) {
    const auto start = Clock::now();
    for (;;) {
        const pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) return true;
        if (r < 0) return false;
        if (SecondsSince(start) > timeout_s) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The default handler ends the process on any error. A window can vanish between finding and
// grabbing it (the program replaces it, or has just ended); a grab then simply comes back empty.
int IgnoreXError(::Display*, XErrorEvent*) {
    return 0;
}

::Display* OpenDisplay(const std::string& name) {
    static const bool installed = [] {
        XSetErrorHandler(IgnoreXError);
        return true;
    }();
    (void)installed;
    return XOpenDisplay(name.c_str());
}

}  // namespace

bool Picture::WritePng(const std::string& path) const {
    return WriteArgbPng(rgb.data(), width, height, path);
}

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                           "-screen",   "0",          screen,
                                           "-nolisten", "tcp",        "-noreset"};
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        auto args = ArgvPointers(argv);
        execvp("Xvfb", args.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto start = Clock::now();
    while (SecondsSince(start) < 10.0) {
        if (poll(&p, 1, 100) > 0) {
            char c = 0;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n') break;
            number.push_back(c);
        }
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    Stop();
}

void XvfbServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        if (!WaitPid(pid_, 5.0, &status)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
}

std::string XvfbServer::Run(const std::vector<std::string>& argv, int* status) const {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const auto env = EnvironmentWith({{"DISPLAY", display_}});
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        auto args = ArgvPointers(argv);
        auto envp = ArgvPointers(env);
        execvpe(argv[0].c_str(), args.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (status != nullptr) *status = st;
    return out;
}

std::string XvfbServer::Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
}

Picture XvfbServer::Grab(unsigned long window) const {
    Picture picture;
    ::Display* dpy = OpenDisplay(display_);
    if (dpy == nullptr) return picture;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(dpy, window, &attributes) != 0) {
        XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            picture.width = attributes.width;
            picture.height = attributes.height;
            picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    picture.rgb[static_cast<std::size_t>(y) * picture.width + x] =
                        static_cast<std::uint32_t>(p & 0xFFFFFF);
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(dpy);
    return picture;
}

void XvfbServer::RequestClose(unsigned long window) const {
    ::Display* dpy = OpenDisplay(display_);
    if (dpy == nullptr) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XFlush(dpy);
    XCloseDisplay(dpy);
}

bool XvfbServer::CursorInvisible() const {
    ::Display* dpy = OpenDisplay(display_);
    if (dpy == nullptr) return false;
    bool invisible = false;
    int eventBase = 0;
    int errorBase = 0;
    if (XFixesQueryExtension(dpy, &eventBase, &errorBase)) {
        XFixesCursorImage* cursor = XFixesGetCursorImage(dpy);
        if (cursor != nullptr) {
            invisible = true;
            for (int i = 0; i < cursor->width * cursor->height; ++i) {
                if ((cursor->pixels[i] >> 24) != 0) invisible = false;
            }
            XFree(cursor);
        }
    }
    XCloseDisplay(dpy);
    return invisible;
}

ProgramUnderTest::ProgramUnderTest(const XvfbServer& server, const std::string& path,
                                   const std::map<std::string, std::string>& extraEnvironment)
    : server_(server) {
    char name[] = "/tmp/tvq-e2e-output-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    outputPath_ = name;
    std::map<std::string, std::string> changes = extraEnvironment;
    if (changes.count("DISPLAY") == 0) changes["DISPLAY"] = server.Display();
    if (changes.count("SDL_AUDIODRIVER") == 0) changes["SDL_AUDIODRIVER"] = "dummy";
    // In a sanitizer build, the X and GL libraries keep allocations to the end of the process
    // and unload drivers they opened; a whole-process leak report is about them, not us. The
    // program's own code is leak-checked by the unit tests.
    if (changes.count("ASAN_OPTIONS") == 0) changes["ASAN_OPTIONS"] = "detect_leaks=0";
    const auto env = EnvironmentWith(changes);
    pid_ = fork();
    if (pid_ == 0) {
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        const std::vector<std::string> argv = {path};
        auto args = ArgvPointers(argv);
        auto envp = ArgvPointers(env);
        execve(path.c_str(), args.data(), envp.data());
        _exit(127);
    }
    close(fd);
}

ProgramUnderTest::~ProgramUnderTest() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    if (!outputPath_.empty()) std::remove(outputPath_.c_str());
}

unsigned long ProgramUnderTest::WaitForWindow(double timeout_s) {
    const auto start = Clock::now();
    while (SecondsSince(start) < timeout_s && Running()) {
        // The title starts with the name; the mixed colour follows it.
        const std::string out =
            server_.Xdotool({"search", "--onlyvisible", "--name", "^telvardiquosmena"});
        std::istringstream lines(out);
        unsigned long id = 0;
        if (lines >> id) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool ProgramUnderTest::Running() {
    if (pid_ <= 0 || reaped_) return false;
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        return false;
    }
    return true;
}

bool ProgramUnderTest::WaitForExit(double timeout_s, int* exitStatus) {
    if (!reaped_) {
        if (pid_ <= 0 || !WaitPid(pid_, timeout_s, &status_)) return false;
        reaped_ = true;
    }
    if (exitStatus != nullptr) *exitStatus = status_;
    return true;
}

std::string ProgramUnderTest::Output() const {
    std::ifstream in(outputPath_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tvq::e2e
