// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The plumbing every end-to-end test stands on: what a child is given, and that ending it
// leaves nothing behind.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tvq {
namespace {

// Whether the process has ended: it is gone, or a zombie that only its new parent (init, or
// whatever reaps orphans here) has yet to reap.
bool Gone(pid_t pid) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const std::string stat = FileText("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t state = stat.rfind(") ");
        if (stat.empty() || (state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0))
            return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(ChildProcessTest, GetsTheTestsEnvironmentWithTheChangesAndNothingElseOnItsInput) {
    setenv("TVQ_KEPT", "kept", 1);
    setenv("TVQ_REPLACED", "old", 1);
    setenv("TVQ_REMOVED", "there", 1);
    ChildLaunch launch;
    launch.argv = {"sh", "-c",
                   "echo \"$TVQ_KEPT ${TVQ_REPLACED-unset} ${TVQ_EMPTY-unset}. "
                   "${TVQ_REMOVED-unset}\"; cat; echo end"};
    launch.environment = {{"TVQ_REPLACED", "new"}, {"TVQ_EMPTY", ""}};
    launch.unset = {"TVQ_REMOVED"};
    int status = -1;
    EXPECT_EQ(OutputOf(launch, &status), "kept new . unset\nend\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ChildProcessTest, ReportsHowItEnded) {
    int status = -1;
    OutputOf({.argv = {"sh", "-c", "exit 3"}}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    OutputOf({.argv = {"sh", "-c", "kill -USR1 $$"}}, &status);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << status;
    OutputOf({.argv = {"/no/such/program"}}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << status;
}

// What went wrong before the program ran is kept with the system's reason, never a bare
// status or a silent stand-in.
TEST(ChildProcessTest, SaysWhyItDidNotStart) {
    const struct {
        ChildLaunch launch;
        bool process;  // a process was made (and ended)
        std::string reason;
    } cases[] = {
        {{.argv = {"/no/such/program"}},
         true,
         "cannot run /no/such/program: No such file or directory"},
        {{.argv = {"/dev/null"}}, true, "cannot run /dev/null: Permission denied"},
        {{.argv = {"true"}, .outputFile = "/no/such/folder/out"},
         false,
         "cannot open /no/such/folder/out: No such file or directory"},
        {{.argv = {"cat"}, .inputFile = "/no/such/input"},
         false,
         "cannot open /no/such/input: No such file or directory"},
    };
    for (const auto& c : cases) {
        ChildProcess child(c.launch);
        EXPECT_EQ(child.StartError(), c.reason);
        EXPECT_EQ(child.Started(), c.process) << c.reason;
        int status = -1;
        if (c.process) {
            ASSERT_TRUE(child.WaitForExit(10.0, &status));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << status;
        }
        // OutputOf takes the output itself, so no output file of the launch's is opened.
        if (c.launch.outputFile.empty()) {
            std::string error;
            OutputOf(c.launch, &status, &error);
            EXPECT_EQ(error, c.reason);
        }
    }
    ChildProcess ran({.argv = {"true"}});
    EXPECT_EQ(ran.StartError(), "");
}

TEST(ChildProcessTest, InputFileIsItsStandardInput) {
    const TemporaryFile input("tvq-child-input");
    {
        std::FILE* file = std::fopen(input.Path().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("two\nlines\n", file);
        std::fclose(file);
    }
    EXPECT_EQ(OutputOf({.argv = {"cat"}, .inputFile = input.Path()}), "two\nlines\n");
}

TEST(ChildProcessTest, OutputFileTakesBothStreams) {
    const TemporaryFile file("tvq-child-test");
    ChildProcess child({.argv = {"sh", "-c", "echo out; echo err >&2"}, .outputFile = file.Path()});
    int status = -1;
    ASSERT_TRUE(child.WaitForExit(10.0, &status));
    EXPECT_EQ(file.Text(), "out\nerr\n");
}

// A compositor's shell or a window manager's helpers must not outlive the test.
TEST(ChildProcessTest, EndingAGroupEndsWhatItStarted) {
    const TemporaryFile file("tvq-child-test");
    pid_t grandchild = 0;
    {
        ChildProcess child({.argv = {"sh", "-c", "sleep 100 & echo $!; wait"},
                            .outputFile = file.Path(),
                            .ownProcessGroup = true,
                            .endSignal = SIGTERM,
                            .endGrace_s = 5.0});
        const auto start = std::chrono::steady_clock::now();
        while ((grandchild = std::atoi(file.Text().c_str())) == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(grandchild, 0) << "the child did not start its own";
        EXPECT_TRUE(child.Running());
    }
    EXPECT_TRUE(Gone(grandchild)) << "the group's sleep outlived it";
}

}  // namespace
}  // namespace tvq
