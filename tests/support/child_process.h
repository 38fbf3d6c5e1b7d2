// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Starting and ending the programs a test runs beside itself: the program under test, an X
// server, a compositor, a window manager, a command whose output the test reads.

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tvq {

// Where a child's standard output or error goes besides a descriptor of the test's.
inline constexpr int kToNull = -1;
inline constexpr int kInherited = -2;

struct ChildLaunch {
    // argv[0] is looked up on PATH unless it holds a '/'.
    std::vector<std::string> argv{};
    // The test's environment with these set (an empty value stays set, as empty) ...
    std::map<std::string, std::string> environment{};
    // ... and these removed.
    std::vector<std::string> unset{};
    // Both standard output and error go into this file (made or emptied) when it is named;
    // otherwise each goes to a descriptor, kToNull or kInherited.
    std::string outputFile{};
    int output = kToNull;
    int errors = kToNull;
    // Standard input reads this file when it is named, /dev/null otherwise.
    std::string inputFile{};
    // Descriptors of the test's that the child keeps under their own numbers even when they
    // were opened close-on-exec (such as a pipe it is told of on its command line).
    std::vector<int> keepOpen{};
    // A process group of its own, so that ending it ends what it started too.
    bool ownProcessGroup = false;
    // Ends (SIGTERM) when the test's process dies, however it dies.
    bool endsWithTest = false;
    // How the object ends it if it still runs: this signal, then SIGKILL after the grace.
    int endSignal = SIGKILL;
    double endGrace_s = 0.0;
};

// One child process, ended as its launch says and reaped with the object.
class ChildProcess {
public:
    ChildProcess() = default;  // none
    explicit ChildProcess(const ChildLaunch& launch);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Why it did not start (a file that would not open: no process; a program that would not
    // run: a process that ended with status 127), with the system's reason; empty when the
    // program runs.
    const std::string& StartError() const { return startError_; }
    pid_t Pid() const { return pid_; }
    // Whether it is still running; reaps it when it has ended.
    bool Running();
    // Waits up to timeout_s (a negative one: for as long as it takes) for it to end; false on
    // timeout. `status` gets waitpid's status.
    bool WaitForExit(double timeout_s, int* status = nullptr);
    // Sends `signal` (to its whole group when it has one).
    void Signal(int signal) const;
    // Sends `signal`, waits up to grace_s for it to end, then kills it; reaped either way.
    void Stop(int signal, double grace_s);

private:
    void Release();

    pid_t pid_ = -1;
    bool ownGroup_ = false;
    int endSignal_ = SIGKILL;
    double endGrace_s_ = 0.0;
    bool reaped_ = false;
    int status_ = 0;
    std::string startError_{};
};

// Runs a command to its end and returns what it wrote on standard output (its standard error
// is dropped unless the launch says where it goes). `status` gets waitpid's status, or -1 when
// no process could be made; `error` gets why the program did not run (StartError).
std::string OutputOf(ChildLaunch launch, int* status = nullptr, std::string* error = nullptr);

// The whole of a file the test or a child wrote ("" when there is none).
std::string FileText(const std::string& path);

// A fresh empty file named after `stem` in /tmp, removed with the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& stem);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }  // "" when none could be made
    std::string Text() const { return FileText(path_); }

private:
    std::string path_;
};

}  // namespace tvq
