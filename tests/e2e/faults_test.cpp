// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The ways a desktop session can end the program from outside: the X server going away, the
// window destroyed by another client, the window manager's close, signals, and a closed pipe
// on standard error. Each must end the program with its own status and its own words (or
// none). Under ASan, leak checking stays on: the program leaves through its clean exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "e2e/x_session.h"
#include "support/child_process.h"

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

}  // namespace
}  // namespace tvq::e2e
