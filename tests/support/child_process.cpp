// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace tvq {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> EnvironmentFor(const ChildLaunch& launch) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = launch.environment.count(name) != 0;
        for (const auto& u : launch.unset) dropped = dropped || u == name;
        if (!dropped) env.push_back(entry);
    }
    for (const auto& [name, value] : launch.environment) env.push_back(name + "=" + value);
    return env;
}

// Puts `fd` (a descriptor, kToNull or kInherited) in place of standard stream `target`.
void Wire(int fd, int target, int devNull) {
    if (fd == kInherited) return;
    dup2(fd == kToNull ? devNull : fd, target);
}

}  // namespace

ChildProcess::ChildProcess(const ChildLaunch& launch)
    : ownGroup_(launch.ownProcessGroup),
      endSignal_(launch.endSignal),
      endGrace_s_(launch.endGrace_s) {
    if (launch.argv.empty()) return;
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // between fork and exec.
    std::vector<std::string> argv = launch.argv;
    std::vector<std::string> env = EnvironmentFor(launch);
    auto args = Pointers(argv);
    auto envp = Pointers(env);
    const auto opened = [this](const std::string& path, int flags) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
        if (fd < 0) startError_ = "cannot open " + path + ": " + std::strerror(errno);
        return fd;
    };
    const int devNull = opened("/dev/null", O_RDWR);
    const int file =
        launch.outputFile.empty() ? -1 : opened(launch.outputFile, O_WRONLY | O_CREAT | O_TRUNC);
    const int input = launch.inputFile.empty() ? devNull : opened(launch.inputFile, O_RDONLY);
    // The child writes exec's errno here; a successful exec closes it with nothing written.
    int reason[2] = {-1, -1};
    if (startError_.empty() && pipe2(reason, O_CLOEXEC) != 0) {
        startError_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    }
    const auto closeAll = [&] {
        for (const int fd : {devNull, file, input == devNull ? -1 : input, reason[0], reason[1]}) {
            if (fd >= 0) close(fd);
        }
    };
    if (!startError_.empty()) {
        closeAll();
        return;
    }
    const int output = file >= 0 ? file : launch.output;
    const int errors = file >= 0 ? file : launch.errors;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(input, 0);
        Wire(output, 1, devNull);
        Wire(errors, 2, devNull);
        for (const int fd : launch.keepOpen) fcntl(fd, F_SETFD, 0);
        if (launch.ownProcessGroup) setpgid(0, 0);
        if (launch.endsWithTest) prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A test runner that ignores SIGPIPE would hand that on; the program must meet a
        // closed pipe as it would anywhere else.
        signal(SIGPIPE, SIG_DFL);
        execvpe(args[0], args.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t sent = write(reason[1], &error, sizeof error);
        _exit(127);
    }
    if (pid_ < 0) startError_ = std::string("cannot fork: ") + std::strerror(errno);
    // Also here, so that no signal to the group can come before the child has made it.
    if (pid_ > 0 && launch.ownProcessGroup) setpgid(pid_, pid_);
    close(reason[1]);
    reason[1] = -1;
    int error = 0;
    ssize_t got = 0;
    do {
        got = pid_ > 0 ? read(reason[0], &error, sizeof error) : 0;
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error)) {
        // It ended at once (status 127, as a shell has it), and the reason is kept.
        startError_ = "cannot run " + launch.argv[0] + ": " + std::strerror(error);
        waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
    closeAll();
}

ChildProcess::~ChildProcess() {
    Release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ownGroup_(other.ownGroup_),
      endSignal_(other.endSignal_),
      endGrace_s_(other.endGrace_s_),
      reaped_(other.reaped_),
      status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = std::exchange(other.pid_, -1);
        ownGroup_ = other.ownGroup_;
        endSignal_ = other.endSignal_;
        endGrace_s_ = other.endGrace_s_;
        reaped_ = other.reaped_;
        status_ = other.status_;
    }
    return *this;
}

void ChildProcess::Release() {
    Stop(endSignal_, endGrace_s_);
    pid_ = -1;
}

bool ChildProcess::Running() {
    if (pid_ <= 0 || reaped_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

bool ChildProcess::WaitForExit(double timeout_s, int* status) {
    if (pid_ <= 0) return false;
    const auto start = std::chrono::steady_clock::now();
    while (!reaped_) {
        const pid_t r = waitpid(pid_, &status_, timeout_s < 0 ? 0 : WNOHANG);
        if (r == pid_) {
            reaped_ = true;
        } else {
            const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
            if (r < 0 || waited.count() > timeout_s) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (status != nullptr) *status = status_;
    return true;
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0 && !reaped_) kill(ownGroup_ ? -pid_ : pid_, signal);
}

void ChildProcess::Stop(int signal, double grace_s) {
    if (pid_ <= 0 || reaped_) return;
    Signal(signal);
    if (signal != SIGKILL && WaitForExit(grace_s)) return;
    Signal(SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
}

std::string OutputOf(ChildLaunch launch, int* status, std::string* error) {
    if (status != nullptr) *status = -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        if (error != nullptr) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return {};
    }
    launch.outputFile.clear();
    launch.output = fds[1];
    ChildProcess child(launch);
    close(fds[1]);
    if (error != nullptr) *error = child.StartError();
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = -1;
    // Its output has ended; a command that lingers after that is not waited for long.
    if (child.Started() && !child.WaitForExit(60.0, &st)) st = -1;
    if (status != nullptr) *status = st;
    return out;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TemporaryFile::TemporaryFile(const std::string& stem) {
    std::string name = "/tmp/" + stem + "-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return;
    close(fd);
    path_ = name;
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
}

}  // namespace tvq
