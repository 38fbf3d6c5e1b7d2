// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tvq {

// What the host writes to the terminal, never blocking: the bytes wait here until the
// terminal takes them. Each Queue call is one piece (a sequence or a frame's sequences),
// written whole or cut short only at the end, where what was cut is cancelled, so that the
// terminal that stopped reading (a stalled link, XOFF) never holds the program.
class TerminalOutput {
public:
    explicit TerminalOutput(int fd = -1) : fd_(fd) {}
    void SetDescriptor(int fd) { fd_ = fd; }

    void Queue(std::string bytes);
    // Bytes wait to be written.
    bool Busy() const { return !pieces_.empty(); }
    std::size_t Waiting() const { return waiting_; }
    // Writes what the terminal takes now. False once the terminal is gone (EIO, hung up).
    bool Flush();
    bool Lost() const { return lost_; }
    // The way out: what has not been started is dropped, a piece cut short is cancelled (CAN,
    // then ST, which ends a DCS, APC or OSC sequence on any terminal), then `last` is written
    // for at most `budget_ms`.
    void Finish(std::string_view last, int budget_ms);
    // Everything waiting is dropped (the terminal is left for a while, or repainted whole).
    void Drop();

private:
    int fd_ = -1;
    std::deque<std::string> pieces_{};
    std::size_t written_ = 0;  // of the first piece
    std::size_t waiting_ = 0;
    bool lost_ = false;
};

}  // namespace tvq
