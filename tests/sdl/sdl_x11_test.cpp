// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The SDL host on a real X server (a private Xvfb), where an idle wait has no bound: what ends
// such a wait (a signal from another process, an X event that SDL makes no event of), a child
// of fork that keeps its bound, an input method in the environment that does not, a session bus
// left as it is, and a signal while SDL waits for a window that is never mapped.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "device/machine/host.h"
#include "device/machine/machine_screen.h"
#include "device/sdl/process_setup.h"
#include "device/sdl/sdl_host.h"
#include "device/sdl/sdl_signals.h"
#include "e2e/x_session.h"

// Under LeakSanitizer: SDL's session-bus connection (for the screensaver, and its search for an
// input method) leaves a buffer of libdbus's behind when SDL unloads it, which is none of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace tvq {
namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the host hands over, kept.
struct Recorder final : HostInput {
    void KeyDown(const PcKeyEvent&) override {}
    void HostRepeat() override {}
    void KeyUp(int) override {}
    void TextInput(std::string_view) override {}
    void FocusLost() override {}
    int TypeAheadRoom() const override { return 15; }
    void PointerMoved(int, int) override {}
    void ButtonDown(int) override {}
    void ButtonUp(int) override {}
    void RedrawNeeded() override {}
    void CloseRequested() override { closeRequested = true; }
    PasteResult Paste(std::string_view) override { return {}; }
    bool closeRequested = false;
};

class SdlX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As main does before any thread: the host alone does not block the signals.
        PrepareProcess();
        server_ = new e2e::XvfbServer(1024, 768);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server_->Ok()) << "Xvfb did not start";
        setenv("DISPLAY", server_->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", TVQ_TEST_OUTPUT_DIR, 1);
        host_ = std::make_unique<SdlHost>();
        std::string error;
        ASSERT_TRUE(host_->Open(error)) << error;
        ASSERT_EQ(host_->IdleWaitLimit_ms(), kNoWaitLimit);
        // The window's start-up events are taken.
        const Clock::time_point start = Clock::now();
        while (MsBetween(start, Clock::now()) < 300) {
            host_->WaitForEvents(20);
            host_->PumpEvents(input_);
        }
        ASSERT_FALSE(input_.closeRequested);
    }

    // A wait without a bound, guarded: after `guard_ms` another thread ends it with an event
    // of its own, so that a wait nothing ends fails the test instead of hanging it.
    void WaitUnbounded(int guard_ms) {
        std::atomic<bool> done{false};
        std::thread guard([&done, guard_ms] {
            const Clock::time_point start = Clock::now();
            while (!done && MsBetween(start, Clock::now()) < guard_ms) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (done) return;
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
        });
        host_->WaitForEvents(kNoWaitLimit);
        done = true;
        guard.join();
    }

    static e2e::XvfbServer* server_;
    std::unique_ptr<SdlHost> host_;
    Recorder input_;
};

e2e::XvfbServer* SdlX11Test::server_ = nullptr;

TEST_F(SdlX11Test, ASignalFromAnotherProcessEndsAnUnboundedWaitAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        usleep(150'000);
        const Clock::time_point sent = Clock::now();
        kill(parent, SIGTERM);
        const ssize_t n = write(fds[1], &sent, sizeof sent);
        _exit(n == sizeof sent ? 0 : 1);
    }
    close(fds[1]);
    const Clock::time_point start = Clock::now();
    Clock::time_point woke{};
    while (!input_.closeRequested && MsBetween(start, Clock::now()) < 3000) {
        // Well inside the watcher's grace, after which it would end this process itself.
        WaitUnbounded(500);
        woke = Clock::now();
        host_->PumpEvents(input_);
    }
    Clock::time_point sent{};
    ASSERT_EQ(read(fds[0], &sent, sizeof sent), static_cast<ssize_t>(sizeof sent));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(input_.closeRequested) << "the signal never reached the pump";
    EXPECT_LT(MsBetween(sent, woke), 20.0) << "from the signal to the end of the wait";
}

TEST_F(SdlX11Test, AnXEventThatSdlMakesNoEventOfEndsTheWait) {
    // The frame extents a window manager writes: SDL reads them into the window's borders
    // and reports nothing, but the host must look at them (the window may have to step down).
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host_->Presenter().Window(), &info));
    const Window window = info.info.x11.window;
    Display* wm = XOpenDisplay(server_->Display().c_str());
    ASSERT_NE(wm, nullptr);
    std::atomic<Clock::rep> written{0};
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const long extents[4] = {1, 2, 24, 4};  // left, right, top, bottom
        XChangeProperty(wm, window, XInternAtom(wm, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
        written = Clock::now().time_since_epoch().count();
        XFlush(wm);
    });
    Clock::time_point woke{};
    const Clock::time_point start = Clock::now();
    while (MsBetween(start, Clock::now()) < 3000) {
        WaitUnbounded(3000);
        woke = Clock::now();
        host_->PumpEvents(input_);
        if (written != 0) break;
    }
    writer.join();
    XCloseDisplay(wm);
    const Clock::time_point at{Clock::duration(written.load())};
    EXPECT_LT(MsBetween(at, woke), 50.0) << "from the property change to the end of the wait";
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    ASSERT_EQ(SDL_GetWindowBordersSize(host_->Presenter().Window(), &top, &left, &bottom, &right),
              0);
    EXPECT_EQ(top, 24);
    EXPECT_EQ(left, 1);
}

TEST_F(SdlX11Test, AChildOfForkKeepsABoundedWaitAndItsSignals) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No watching thread here: nothing would turn a signal into an event.
        int failed = 0;
        if (sdl_signals::WakeWaits()) failed |= 1;
        if (host_->IdleWaitLimit_ms() != kIdleWait_ms) failed |= 2;
        sigset_t blocked;
        pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
        if (sigismember(&blocked, SIGTERM) || sigismember(&blocked, SIGINT) ||
            sigismember(&blocked, SIGHUP)) {
            failed |= 4;  // a program the child starts would inherit them blocked
        }
        kill(getpid(), SIGTERM);
        if (!sdl_signals::EndRequested()) failed |= 8;
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: signals wake waits, 2: the wait has no bound, 4: signals blocked, 8: no end";
    // The parent's own waits are unchanged.
    EXPECT_TRUE(sdl_signals::WakeWaits());
    EXPECT_EQ(host_->IdleWaitLimit_ms(), kNoWaitLimit);
}

TEST_F(SdlX11Test, AnInputMethodInTheEnvironmentLeavesTheWaitUnbounded) {
    // However the desktop names one, the host runs without it: nothing can bring text that
    // an unbounded wait would not see (the idle cost with ibus running: scripts/measure-latency).
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {
        {"XMODIFIERS", "@im=ibus"},
        {"XMODIFIERS", "@im=fcitx"},
        {"SDL_IM_MODULE", "fcitx"},
        {"SDL_IM_MODULE", "ibus"},
        {"IBUS_ADDRESS", "unix:path=/tmp/tvq-no-ibus"},
    };
    for (const auto& c : cases) {
        host_.reset();
        setenv(c.variable, c.value, 1);
        PrepareLibraries();
        host_ = std::make_unique<SdlHost>();
        std::string error;
        ASSERT_TRUE(host_->Open(error)) << error;
        EXPECT_EQ(host_->IdleWaitLimit_ms(), kNoWaitLimit) << c.variable << "=" << c.value;
        const char* modifiers = std::getenv("XMODIFIERS");
        EXPECT_STREQ(modifiers != nullptr ? modifiers : "", "@im=none")
            << "an X input-method server would see every key; " << c.variable << "=" << c.value;
        unsetenv(c.variable);
    }
}

TEST_F(SdlX11Test, ASessionBusIsLeftAsItIsAndNoneIsLaunchedWhereThereIsNone) {
    const struct {
        const char* address;  // nullptr: unset
        const char* seen;     // by the libraries once the process is prepared
    } cases[] = {
        {"unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
        {"unix:abstract=/tmp/dbus-x,guid=0", "unix:abstract=/tmp/dbus-x,guid=0"},
        // libdbus knows no such kind of address and fails at once, launching nothing.
        {nullptr, "disabled:"},
        {"", "disabled:"},
    };
    for (const auto& c : cases) {
        if (c.address != nullptr) {
            setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        PrepareLibraries();
        const char* seen = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_STREQ(seen != nullptr ? seen : "(unset)", c.seen)
            << "DBUS_SESSION_BUS_ADDRESS=" << (c.address != nullptr ? c.address : "(unset)");
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// The process's set-up is main's (PrepareProcess): a host made later changes neither the
// environment nor the signal mask.
TEST_F(SdlX11Test, ANewHostLeavesTheProcessAsItIs) {
    host_.reset();
    setenv("XMODIFIERS", "@im=ibus", 1);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    host_ = std::make_unique<SdlHost>();
    const char* modifiers = std::getenv("XMODIFIERS");
    EXPECT_STREQ(modifiers != nullptr ? modifiers : "", "@im=ibus");
    sigset_t after;
    pthread_sigmask(SIG_BLOCK, nullptr, &after);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << signal;
    }
    PrepareLibraries();
}

TEST(SdlX11NoWindowManagerTest, ASignalEndsTheProgramWhileTheWindowIsNeverMapped) {
    const e2e::XvfbServer server(1024, 768);
    ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
    // A window manager that takes every map request and grants none.
    Display* wm = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(wm, nullptr);
    XSelectInput(wm, DefaultRootWindow(wm), SubstructureRedirectMask);
    XSync(wm, False);
    e2e::ProgramUnderTest program(server, TVQ_PROGRAM_PATH);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // SDL waits for the map
    ASSERT_TRUE(program.Running());
    kill(program.Pid(), SIGTERM);
    const Clock::time_point sent = Clock::now();
    int status = 0;
    ASSERT_TRUE(program.WaitForExit(5.0, &status)) << "the signal did not end the program";
    const double took_ms = MsBetween(sent, Clock::now());
    XCloseDisplay(wm);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(program.Output(),
              "telvardiquosmena: cannot open the 640x480 window: the desktop never showed it\n");
    EXPECT_GT(took_ms, 900.0);  // the program had its time to end on its own
    EXPECT_LT(took_ms, 2000.0);
}

}  // namespace
}  // namespace tvq
