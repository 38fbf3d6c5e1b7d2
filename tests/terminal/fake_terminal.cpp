// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "terminal/fake_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace tvq::testing {

namespace {

// Runs the program under test on a pseudo-terminal and plays the terminal at the other end. Start
// forks a small session leader that launches the program and reports its stops and its end, as a
// shell would. Read collects the program's output in `output_` and lets Answer reply to its
// queries in the manner of the chosen kind, and the waiting methods keep calling Read so that the
// program is not held up by a full terminal. Construct, then Start, before waiting for a stop or
// an end.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

winsize SizeOf(const FakeSize& size) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(size.columns);
    ws.ws_row = static_cast<unsigned short>(size.rows);
    ws.ws_xpixel = static_cast<unsigned short>(size.width_px);
    ws.ws_ypixel = static_cast<unsigned short>(size.height_px);
    return ws;
}

}  // namespace

FakeTerminal::FakeTerminal(FakeKind kind, const FakeSize& size) : kind_(kind), size_(size) {
    winsize ws = SizeOf(size);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        master_ = slave_ = -1;
        return;
    }
    // Non-blocking, so that Read can drain the master until nothing is left and Type can retry a
    // full one, instead of either hanging in a system call.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // The program keeps only the copies that dup2 makes as 0, 1 and 2, which do not inherit this
    // flag.
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

FakeTerminal::~FakeTerminal() {
    // The leader is still waiting on the program, so ending the program makes the leader exit and
    // the waitpid below return.
    if (leader_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        kill(pid_, SIGCONT);
        waitpid(leader_, nullptr, 0);
    }
    if (report_ >= 0) close(report_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// True means that the program's process was made, not that it runs: a failed execv shows up later
// as exit code 127 from Wait.
bool FakeTerminal::Start(const std::vector<std::string>& args) {
    if (master_ < 0) return false;
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    leader_ = fork();
    if (leader_ < 0) return false;
    if (leader_ == 0) {
        // A shell's part: the session and its terminal, the program in a process group of its
        // own in the foreground, its stops and its end reported.
        close(report[0]);
        close(master_);  // the terminal's side is the test's alone, so that Hang hangs up
        // Only a session leader can take a controlling terminal, so setsid has to come before
        // TIOCSCTTY.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        // Hang sends the leader SIGHUP too; it has to outlive that to report how the program
        // ended.
        signal(SIGHUP, SIG_IGN);
        const pid_t program = fork();
        if (program == 0) {
            setpgid(0, 0);
            // Calling tcsetpgrp from a background group raises SIGTTOU, which would stop the
            // program here. Ignored signals stay ignored across execv, so this one and the SIGHUP
            // inherited from the leader go back to their defaults before it.
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(slave_, getpid());
            signal(SIGTTOU, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            std::vector<char*> argv;
            std::string path = TVQ_PROGRAM_PATH;
            argv.push_back(path.data());
            // execv wants writable char pointers, so the arguments are copied; `copies` must not
            // change once the pointers are taken.
            std::vector<std::string> copies = args;
            for (std::string& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            // What the program sees of a multiplexer depends on `kind_`, not on where the tests
            // happen to run.
            unsetenv("STY");
            if (kind_ == FakeKind::kTmuxPassthrough || kind_ == FakeKind::kTmuxNoPassthrough) {
                setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
            } else {
                unsetenv("TMUX");
            }
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        // Done on both sides of the fork, so the group exists whichever process runs first.
        setpgid(program, program);
        // The pipe carries the raw pid first, then one letter for each stop ("S") or continuation
        // ("C"). Start reads the pid and Stopped the letters.
        ssize_t written = write(report[1], &program, sizeof program);
        for (;;) {
            int status = 0;
            if (waitpid(program, &status, WUNTRACED | WCONTINUED) != program) _exit(126);
            if (WIFSTOPPED(status)) {
                written = write(report[1], "S", 1);
            } else if (WIFCONTINUED(status)) {
                written = write(report[1], "C", 1);
            } else {
                static_cast<void>(written);
                // Death by a signal becomes 128 plus its number, so SIGTERM (15) gives 143, which
                // Wait turns into -1.
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            }
        }
    }
    // With this copy closed, the read below sees the end of the pipe if the leader dies early,
    // rather than waiting forever.
    close(report[1]);
    report_ = report[0];
    if (read(report_, &pid_, sizeof pid_) != static_cast<ssize_t>(sizeof pid_)) return false;
    // Only after the pid has arrived: that read had to block, while Stopped needs to poll.
    fcntl(report_, F_SETFL, O_NONBLOCK);
    return true;
}

void FakeTerminal::Answer() {
    // Every query goes out in one write, DA1 last: answer once it is all in.
    if (answered_ || output_.find("\x1b[c") == std::string::npos) return;
    // Replies go out once per terminal, since `output_` keeps the query and would match again on
    // the next Read. The silent kind is marked as answered too.
    answered_ = true;
    std::string reply;
    const std::string xterm =
        "\x1b[?1;0;256S\x1b[?2;0;2000;2000S\x1b[4;" + std::to_string(size_.height_px) + ";" +
        std::to_string(size_.width_px) + "t\x1b[?1016;0$y\x1b[?63;1;2;4;6;9;15;22c";
    switch (kind_) {
        case FakeKind::kTmuxPassthrough:
            // The terminal's answers to what tmux passed, then tmux's own DA1.
            reply = (output_.find("\x1bPtmux;") != std::string::npos ? xterm : "") + "\x1b[?1;2c";
            break;
        case FakeKind::kTmuxNoPassthrough:
            reply = "\x1b[?1;2c";
            break;
        case FakeKind::kXtermSmallSixel:
            reply = "\x1b[?1;0;256S\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c";
            break;
        case FakeKind::kXtermVt340:
            reply = "\x1b[?1;0;256S\x1b[?2;0;2000;2000S\x1b[4;" + std::to_string(size_.height_px) +
                    ";" + std::to_string(size_.width_px) +
                    "t\x1b[?1016;0$y\x1b[?63;1;2;4;6;9;15;22c";
            break;
        case FakeKind::kKitty:
            reply = "\x1b_Gi=31;OK\x1b\\\x1b[4;" + std::to_string(size_.height_px) + ";" +
                    std::to_string(size_.width_px) +
                    "t\x1b[6;16;8t\x1b[?0u\x1b[?1016;2$y\x1b[?62;c";
            break;
        case FakeKind::kDa1Only:
            reply = "\x1b[?62;22c";
            break;
        case FakeKind::kSilent:
            return;
    }
    Type(reply);
}

// Returns early once `until` appears at or after `from`; with an empty `until` it reads for the
// whole time. Passing an earlier output size as `from` skips matches in older output.
void FakeTerminal::Read(double seconds, std::string_view until, std::size_t from) {
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
        if (!until.empty() && output_.find(until, from) != std::string::npos) return;
        // Time still passes when reading is off or the master is closed, so callers keep their
        // timing; with reading off, the output stays in the kernel, where Unread can count it.
        if (!reading_ || master_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd ready{master_, POLLIN, 0};
        poll(&ready, 1, 10);
        char buffer[65536];
        for (;;) {
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(count));
        }
        Answer();
    }
}

void FakeTerminal::ReadUntilQuiet(double quiet_s, double most_s) {
    const double end = Seconds() + most_s;
    std::size_t seen = output_.size();
    double lastChange = Seconds();
    while (Seconds() < end) {
        Read(0.02);
        if (output_.size() != seen) {
            seen = output_.size();
            lastChange = Seconds();
        } else if (Seconds() - lastChange >= quiet_s) {
            return;
        }
    }
}

// A write may take only part of the bytes, or none while the program is not reading, so it goes on
// from `at` until all are in.
void FakeTerminal::Type(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size() && master_ >= 0) {
        const ssize_t count = write(master_, bytes.data() + at, bytes.size() - at);
        if (count > 0) {
            at += static_cast<std::size_t>(count);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void FakeTerminal::Hang() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    // The slave stays open here for Settings(); the program still reads EIO, as its
    // controlling terminal's master is gone.
}

void FakeTerminal::Resize(const FakeSize& size) {
    // Kept as well as sent to the kernel, because Answer reports the pixel size from it.
    size_ = size;
    winsize ws = SizeOf(size);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground group
}

// Gives the program's exit code, or -1 for a signal, a timeout or a program never started. Codes
// from 128 up count as signals, so a program that itself exits with 130 also gives -1.
int FakeTerminal::Wait(double seconds) {
    if (leader_ <= 0) return -1;
    const double end = Seconds() + seconds;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(leader_, &status, WNOHANG);
        if (done == leader_) {
            // Tells the destructor not to signal or wait for processes that have already ended.
            reaped_ = true;
            // Picks up what the program wrote just before it ended.
            Read(0.05);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return code >= 128 ? -1 : code;
        }
        if (Seconds() >= end) return -1;
        Read(0.005);
    }
}

bool FakeTerminal::Stopped(double seconds) {
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
        char said = 0;
        // Letters are used up as they are read: a "C" is skipped, and anything after the first "S"
        // is left for the next call.
        while (read(report_, &said, 1) == 1) {
            if (said == 'S') return true;
        }
        Read(0.005);
    }
    return false;
}

std::size_t FakeTerminal::Unread() const {
    int count = 0;
    if (master_ < 0 || ioctl(master_, FIONREAD, &count) != 0) return 0;
    return static_cast<std::size_t>(count);
}

termios FakeTerminal::Settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

std::string Unwrapped(std::string_view bytes) {
    static constexpr std::string_view kStart = "\x1bPtmux;";
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = bytes.find(kStart, at);
        if (start == std::string_view::npos) break;
        out.append(bytes.substr(at, start - at));
        std::size_t i = start + kStart.size();
        while (i < bytes.size()) {
            if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\x1b') {
                out += '\x1b';
                i += 2;
            } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
                i += 2;
                break;
            } else {
                out += bytes[i++];
            }
        }
        at = i;
    }
    out.append(bytes.substr(at));
    return out;
}

bool SameSettings(const termios& a, const termios& b) {
    // Compared field by field, as a memcmp of the whole structure would also take in padding.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace tvq::testing
