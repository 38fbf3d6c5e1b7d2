// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// The terminal program under test, run on a pseudo-terminal whose other side is the test: it
// answers the program's queries as one kind of terminal does and keeps every byte written.

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

namespace tvq::testing {

enum class FakeKind {
    kXtermVt340,       // sixel (DA1 with 4), 256 registers, pixel size by TIOCGWINSZ and CSI 14 t
    kXtermSmallSixel,  // the same, drawing sixel pictures of at most 1000 x 1000 (XTSMGRAPHICS)
    kKitty,            // kitty graphics, the kitty keyboard protocol, mouse reports in pixels
    kDa1Only,          // DA1 without 4 and nothing else (VTE, Alacritty)
    kSilent,           // answers nothing at all
    // tmux (TMUX set) in front of xterm -ti vt340: its own DA1 without 4, and with
    // allow-passthrough the terminal's answers to the queries it passes through.
    kTmuxPassthrough,
    kTmuxNoPassthrough,
};

// The sequences inside tmux's passthrough wrapping (DCS tmux; ... ST, ESC doubled) as the
// terminal outside receives them; everything else as it is.
std::string Unwrapped(std::string_view bytes);

struct FakeSize {
    int columns = 100;
    int rows = 31;
    int width_px = 800;  // 8 x 16 cells
    int height_px = 496;
};

class FakeTerminal {
public:
    FakeTerminal(FakeKind kind, const FakeSize& size = {});
    ~FakeTerminal();
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    // Starts the program with `args` on the terminal's slave side as its controlling terminal
    // and standard streams.
    bool Start(const std::vector<std::string>& args = {});
    pid_t Pid() const { return pid_; }

    // Reads what the program wrote for `seconds`, answering queries as it goes (stopping
    // early once `until` has appeared after `from`, when given).
    void Read(double seconds, std::string_view until = {}, std::size_t from = 0);
    // Reads until nothing more came for `quiet_s` (or `most_s` in all).
    void ReadUntilQuiet(double quiet_s, double most_s);
    void Type(std::string_view bytes);
    // Stops taking the program's output, as a stalled link does.
    void StopReading() { reading_ = false; }
    // Closes the master side: the program's terminal is gone.
    void Hang();
    void Resize(const FakeSize& size);
    // Waits up to `seconds` for the program to end; its exit status, or -1 (still running, or
    // ended by a signal).
    int Wait(double seconds);
    // Waits up to `seconds` for the program to stop (SIGTSTP), as its shell would see it.
    bool Stopped(double seconds);

    const std::string& Output() const { return output_; }
    // How many bytes of the program's wait in the terminal, unread.
    std::size_t Unread() const;
    // The slave side's settings now, as stty -g would print them.
    termios Settings() const;

private:
    void Answer();
    FakeKind kind_;
    FakeSize size_;
    int master_ = -1;
    int slave_ = -1;
    pid_t leader_ = -1;  // the session's leader, as a shell is
    pid_t pid_ = -1;     // the program
    int report_ = -1;    // the leader's reports: the program's pid, its stops
    bool reaped_ = false;
    bool reading_ = true;
    bool answered_ = false;
    std::string output_{};
};

// Whether two settings are the same in every field a program can change.
bool SameSettings(const termios& a, const termios& b);

}  // namespace tvq::testing
