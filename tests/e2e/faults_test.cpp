// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The ways a desktop session can end the program from outside: the X server going away, the
// window destroyed by another client, the window manager's close, signals, and a closed pipe
// on standard error. Each must end the program with its own status and its own words (or
// none). Under ASan, leak checking stays on: the program leaves through its clean exit.
// Then what must never hold the program or lose its line: a sound server that stops
// answering, a window destroyed under a window manager, the display lost while a beep opens
// the audio device, standard streams closed at start, no session bus.
// clang-format off
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its identifiers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/window_pixels.h"
#include "e2e/x_session.h"
#include "support/child_process.h"
#include "support/on_path.h"

namespace tvq::e2e {
namespace {

const std::map<std::string, std::string> kLeakChecked = {{"ASAN_OPTIONS", "detect_leaks=1"}};

struct Fault {
    const char* name;
    std::function<void(XvfbServer&, ProgramUnderTest&, unsigned long window)> act;
    int exitStatus;    // when it exits
    int killedBy;      // when a signal ends it (then exitStatus is not used)
    std::string text;  // standard error; "@" stands for the display's name
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, EndsWithItsOwnStatusAndWords) {
    const Fault& fault = GetParam();
    XvfbServer server(1024, 768);
    ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
    const std::string display = server.Display();
    ProgramUnderTest program(server, TVQ_PROGRAM_PATH, kLeakChecked);
    const unsigned long window = program.WaitForWindow(15.0);
    ASSERT_NE(window, 0UL) << "no window; output: " << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up draws
    ASSERT_TRUE(program.Running()) << program.Output();

    fault.act(server, program, window);
    int status = 0;
    ASSERT_TRUE(program.WaitForExit(10.0, &status)) << "the program did not end";
    if (fault.killedBy != 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), fault.killedBy);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), fault.exitStatus);
    }
    std::string expected = fault.text;
    if (const auto at = expected.find('@'); at != std::string::npos) {
        expected.replace(at, 1, display);
    }
    EXPECT_EQ(program.Output(), expected);
}

void Signal(int number, ProgramUnderTest& program) {
    kill(program.Pid(), number);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, FaultTest,
    ::testing::Values(
        Fault{"XServerGoesAway", [](XvfbServer& s, ProgramUnderTest&, unsigned long) { s.Stop(); },
              1, 0, "telvardiquosmena: lost the connection to the display @\n"},
        Fault{"AnotherClientDestroysTheWindow",
              [](XvfbServer& s, ProgramUnderTest&, unsigned long w) {
                  s.Xdotool({"windowclose", std::to_string(w)});
              },
              1, 0, "telvardiquosmena: the window was destroyed\n"},
        Fault{"WindowManagerCloses",
              [](XvfbServer& s, ProgramUnderTest&, unsigned long w) { s.RequestClose(w); }, 0, 0,
              ""},
        Fault{"Hangup", [](XvfbServer&, ProgramUnderTest& p, unsigned long) { Signal(SIGHUP, p); },
              0, 0, ""},
        Fault{"Terminate",
              [](XvfbServer&, ProgramUnderTest& p, unsigned long) { Signal(SIGTERM, p); }, 0, 0,
              ""},
        Fault{"Interrupt",
              [](XvfbServer&, ProgramUnderTest& p, unsigned long) { Signal(SIGINT, p); }, 0, 0, ""},
        // The other signals keep their default action.
        Fault{"UserSignal",
              [](XvfbServer&, ProgramUnderTest& p, unsigned long) { Signal(SIGUSR1, p); }, 0,
              SIGUSR1, ""}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Runs the program without a display, standard error into a pipe nobody reads any more.
int RunIntoClosedPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    close(fds[0]);
    ChildLaunch launch;
    launch.argv = {TVQ_PROGRAM_PATH};
    launch.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    launch.environment = kLeakChecked;
    launch.errors = fds[1];
    ChildProcess program(launch);
    close(fds[1]);
    int status = 0;
    program.WaitForExit(60.0, &status);
    return status;
}

TEST(ClosedPipeTest, TheFailureLineIntoAClosedPipeStillEndsWithStatusOne) {
    const int status = RunIntoClosedPipe();
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    // The same start with standard error kept: the one line it wrote.
    const XvfbServer none;
    ProgramUnderTest program(none, TVQ_PROGRAM_PATH,
                             {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, *kLeakChecked.begin()});
    int kept = 0;
    ASSERT_TRUE(program.WaitForExit(10.0, &kept));
    ASSERT_TRUE(WIFEXITED(kept));
    EXPECT_EQ(WEXITSTATUS(kept), 1);
    EXPECT_EQ(program.Output(),
              "telvardiquosmena: cannot open the 640x480 window: no X11 or Wayland display "
              "(DISPLAY and WAYLAND_DISPLAY are unset)\n");
}

using Clock = std::chrono::steady_clock;

// A scratch folder of the test's own, removed with it.
class ScratchDir {
public:
    explicit ScratchDir(const char* stem) {
        std::string name = std::string("/tmp/") + stem + "-XXXXXX";
        if (mkdtemp(name.data()) != nullptr) path_ = name;
        chmod(path_.c_str(), 0700);
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

enum class SoundServer {
    kPulseAudio,
    kPipeWire,  // pipewire with pipewire-pulse, whose device opens take longest (12 - 18 ms)
};

// A sound server of the test's own with a null sink, speaking PulseAudio's protocol, which the
// test can stop (SIGSTOP) as a server that hangs is stopped: it keeps its socket and answers
// nothing.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(SoundServer kind) {
        const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", dir_.Path()},
                                                        {"HOME", dir_.Path()}};
        if (kind == SoundServer::kPulseAudio) {
            socket_ = dir_.Path() + "/native";
            servers_.push_back(Start(
                {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--log-target=stderr", "--log-level=error", "-L", "module-null-sink", "-L",
                 "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"},
                env));
        } else {
            socket_ = dir_.Path() + "/pulse/native";
            servers_.push_back(Start({"pipewire"}, env));
            WaitUntil([&] { return access((dir_.Path() + "/pipewire-0").c_str(), F_OK) == 0; },
                      10.0);
            servers_.push_back(Start({"pipewire-pulse"}, env));
        }
        WaitUntil([&] { return access(socket_.c_str(), F_OK) == 0 || !Running(); }, 10.0);
    }
    ~PrivateSoundServer() { Resume(); }
    bool Ok() { return Running() && access(socket_.c_str(), F_OK) == 0; }
    // The program's environment for this server.
    std::map<std::string, std::string> Environment() const {
        return {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:" + socket_}};
    }
    void Hang() {
        for (ChildProcess& server : servers_) server.Signal(SIGSTOP);
        stopped_ = true;
    }
    void Resume() {
        if (stopped_)
            for (ChildProcess& server : servers_) server.Signal(SIGCONT);
        stopped_ = false;
    }

private:
    static ChildProcess Start(const std::vector<std::string>& argv,
                              const std::map<std::string, std::string>& env) {
        return Background(argv, env, "");
    }
    bool Running() {
        for (ChildProcess& server : servers_)
            if (!server.Running()) return false;
        return true;
    }

    ScratchDir dir_{"tvq-sound"};
    std::string socket_;
    std::vector<ChildProcess> servers_;
    bool stopped_ = false;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Down at level 0 beeps: the beeper's thread goes to the sound server for a device.
void Beep(const XvfbServer& server) {
    server.Xdotool({"key", "Down"});
}

struct StuckServerCase {
    const char* name;
    std::function<void(const XvfbServer&, ProgramUnderTest&)> end;
};

// A sound server that stops answering holds the beeper's thread inside SDL for ever; the way
// out waits for nothing of it.
TEST(StuckSoundServerTest, TheWayOutEndsTheProgramAtOnceWhileTheBeepWaitsForTheServer) {
    REQUIRE_TOOL("pulseaudio");
    const StuckServerCase cases[] = {
        {"E",
         [](const XvfbServer& s, ProgramUnderTest&) {
             s.Xdotool({"key", "e"});
         }},
        {"SIGTERM", [](const XvfbServer&, ProgramUnderTest& p) { kill(p.Pid(), SIGTERM); }},
    };
    for (int run = 0; run < 3; ++run) {
        for (const StuckServerCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run + 1));
            XvfbServer server(1024, 768);
            ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
            PrivateSoundServer sound(SoundServer::kPulseAudio);
            ASSERT_TRUE(sound.Ok()) << "pulseaudio did not start";
            ProgramUnderTest program(server, TVQ_PROGRAM_PATH, sound.Environment());
            ASSERT_NE(program.WaitForFocusedWindow(15.0), 0UL) << program.Output();
            SleepMs(500);  // the beeper has found its device
            sound.Hang();
            Beep(server);
            SleepMs(300);
            ASSERT_TRUE(program.Running()) << program.Output();
            const Clock::time_point sent = Clock::now();
            c.end(server, program);
            int status = 0;
            ASSERT_TRUE(program.WaitForExit(5.0, &status))
                << "the program did not end while the sound server hung";
            const double took_ms = MsSince(sent);
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_LT(took_ms, 100.0);
            EXPECT_EQ(program.Output(), "");
        }
    }
}

struct DestroyCase {
    const char* how;   // xdotool's command
    std::string text;  // "@" stands for the display's name
};

// Under a window manager, SDL destroying a window another client destroyed waits for an
// event that never comes: the program says its line and leaves the window to the server.
TEST(DestroyedUnderWindowManagerTest, GivesItsLineAndStatusOneAtOnceEveryTime) {
    REQUIRE_TOOL("openbox");
    const DestroyCase cases[] = {
        {"windowclose", "telvardiquosmena: the window was destroyed\n"},  // XDestroyWindow
        {"windowkill", "telvardiquosmena: lost the connection to the display @\n"},  // XKillClient
    };
    for (int run = 0; run < 10; ++run) {
        for (const DestroyCase& c : cases) {
            SCOPED_TRACE(std::string(c.how) + ", run " + std::to_string(run + 1));
            XvfbServer server(1024, 768);
            ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
            bool ready = false;
            ChildProcess openbox = StartOpenbox(server, "", {}, &ready);
            ASSERT_TRUE(ready) << "openbox did not start";
            ProgramUnderTest program(server, TVQ_PROGRAM_PATH);
            const unsigned long window = program.WaitForFocusedWindow(15.0);
            ASSERT_NE(window, 0UL) << program.Output();
            SleepMs(300);
            const Clock::time_point sent = Clock::now();
            server.Xdotool({c.how, std::to_string(window)});
            int status = 0;
            ASSERT_TRUE(program.WaitForExit(5.0, &status)) << "the program hangs";
            const double took_ms = MsSince(sent);
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_LT(took_ms, 100.0);
            std::string expected = c.text;
            if (const auto at = expected.find('@'); at != std::string::npos)
                expected.replace(at, 1, server.Display());
            EXPECT_EQ(program.Output(), expected);
        }
    }
}

// The beeper's thread opens the audio device (some 3 - 30 ms with a sound server) while the
// display goes: the line is said whatever the thread is doing.
TEST(DisplayLostDuringBeepTest, TheLineIsSaidEveryTime) {
    REQUIRE_TOOL("pipewire-pulse");
    for (const int after_ms : {0, 1, 2, 4, 6, 8, 12, 16, 24, 32}) {
        SCOPED_TRACE("display killed " + std::to_string(after_ms) + " ms after the beep's key");
        XvfbServer server(1024, 768);
        ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
        PrivateSoundServer sound(SoundServer::kPipeWire);
        ASSERT_TRUE(sound.Ok()) << "pipewire-pulse did not start";
        ProgramUnderTest program(server, TVQ_PROGRAM_PATH, sound.Environment());
        ASSERT_NE(program.WaitForFocusedWindow(15.0), 0UL) << program.Output();
        SleepMs(500);
        Beep(server);
        SleepMs(after_ms);
        server.Stop();
        int status = 0;
        ASSERT_TRUE(program.WaitForExit(5.0, &status)) << "the program hangs";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(program.Output(), "telvardiquosmena: lost the connection to the display " +
                                        server.Display() + "\n");
    }
}

struct ClosedStreamsCase {
    const char* name;
    std::function<void(const XvfbServer&, ChildProcess&)> end;
};

// Started with descriptors 0, 1 and 2 closed, as some launchers start a program: the display's
// and the sound server's connections must not take their numbers.
TEST(ClosedStandardStreamsTest, TheProgramRunsAndEndsWithStatusZero) {
    REQUIRE_TOOL("pipewire-pulse");
    const ClosedStreamsCase cases[] = {
        {"E",
         [](const XvfbServer& s, ChildProcess&) {
             s.Xdotool({"key", "e"});
         }},
        {"SIGTERM during a beep",
         [](const XvfbServer& s, ChildProcess& p) {
             Beep(s);
             SleepMs(2);
             p.Signal(SIGTERM);
         }},
    };
    for (int run = 0; run < 3; ++run) {
        for (const ClosedStreamsCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run + 1));
            XvfbServer server(1024, 768);
            ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
            PrivateSoundServer sound(SoundServer::kPipeWire);
            ASSERT_TRUE(sound.Ok()) << "pipewire-pulse did not start";
            ChildLaunch launch;
            launch.argv = {"/bin/sh", "-c", "exec \"$0\" 0<&- 1>&- 2>&-", TVQ_PROGRAM_PATH};
            launch.environment = sound.Environment();
            launch.environment["DISPLAY"] = server.Display();
            launch.environment["ASAN_OPTIONS"] = "detect_leaks=0";
            ChildProcess program(launch);
            unsigned long window = 0;
            ASSERT_TRUE(WaitUntil(
                [&] { return (window = server.ProgramWindow()) != 0 || !program.Running(); },
                15.0));
            ASSERT_NE(window, 0UL) << "no window";
            // The three were opened on /dev/null before the display's and the sound server's
            // connections could take their numbers.
            for (const int fd : {0, 1, 2}) {
                std::error_code error;
                const std::string path =
                    "/proc/" + std::to_string(program.Pid()) + "/fd/" + std::to_string(fd);
                EXPECT_EQ(std::filesystem::read_symlink(path, error).string(), "/dev/null")
                    << "descriptor " << fd;
            }
            server.Xdotool({"windowfocus", "--sync", std::to_string(window)});
            SleepMs(500);
            c.end(server, program);
            int status = 0;
            ASSERT_TRUE(program.WaitForExit(5.0, &status)) << "the program did not end";
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
}

// Every process that has this display and home folder in its environment (what the program
// or a library started for it inherits both).
std::vector<std::string> ProcessesOf(const std::string& display, const std::string& home) {
    std::vector<std::string> found;
    const std::string wantedDisplay = "DISPLAY=" + display;
    const std::string wantedHome = "HOME=" + home;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        int matches = 0;
        for (std::string variable; std::getline(environ, variable, '\0');) {
            if (variable == wantedDisplay || variable == wantedHome) ++matches;
        }
        if (matches != 2) continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::string command;
        std::getline(cmdline, command, '\0');
        found.push_back(pid + " " + command);
    }
    return found;
}

// With no session bus in the environment, libdbus would launch one (dbus-launch and a
// dbus-daemon that outlive the program, a file under ~/.dbus): the program starts none.
TEST(NoSessionBusTest, RunsLeaveNoProcessAndNoFileBehind) {
    REQUIRE_TOOL("dbus-launch");  // what would launch the bus
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        XvfbServer server(1024, 768);
        ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
        const ScratchDir home("tvq-home");
        const ScratchDir runtime("tvq-runtime");
        std::filesystem::create_directories(home.Path() + "/.config");
        const auto before = std::filesystem::file_time_type::clock::now();
        SleepMs(20);  // file times are coarse
        ChildLaunch launch;
        launch.argv = {TVQ_PROGRAM_PATH};
        launch.environment = {{"DISPLAY", server.Display()},
                              {"HOME", home.Path()},
                              {"XDG_RUNTIME_DIR", runtime.Path()},
                              {"XDG_CONFIG_HOME", home.Path() + "/.config"},
                              {"ASAN_OPTIONS", "detect_leaks=0"}};
        launch.unset = {"DBUS_SESSION_BUS_ADDRESS"};
        ChildProcess program(launch);
        unsigned long window = 0;
        ASSERT_TRUE(WaitUntil(
            [&] { return (window = server.ProgramWindow()) != 0 || !program.Running(); }, 15.0));
        ASSERT_NE(window, 0UL) << "no window";
        server.Xdotool({"windowfocus", "--sync", std::to_string(window)});
        SleepMs(500);
        server.Xdotool({"key", "e"});
        int status = 0;
        ASSERT_TRUE(program.WaitForExit(5.0, &status)) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(ProcessesOf(server.Display(), home.Path()), std::vector<std::string>{})
            << "left running";
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
            if (entry.last_write_time() > before) written.push_back(entry.path());
        }
        EXPECT_EQ(written, std::vector<std::string>{}) << "written into the home folder";
    }
}

}  // namespace
}  // namespace tvq::e2e
