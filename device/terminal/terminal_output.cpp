// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "device/posix/steady_time.h"

namespace tvq {

namespace {

std::int64_t Now_ms() {
    return static_cast<std::int64_t>(PosixSteady_ms());
}

}  // namespace

// Empty pieces never enter, so Busy means that bytes are waiting. Once the terminal is lost
// nothing more is kept.
void TerminalOutput::Queue(std::string bytes) {
    if (bytes.empty() || lost_) return;
    // Counted before the move, which may leave `bytes` empty.
    waiting_ += bytes.size();
    pieces_.push_back(std::move(bytes));
}

bool TerminalOutput::Flush() {
    while (!pieces_.empty() && !lost_) {
        const std::string& piece = pieces_.front();
        // Only the unwritten tail is offered: once 4 bytes of a 10-byte piece are out, `written_`
        // is 4 and the next write offers 6.
        const ssize_t count = write(fd_, piece.data() + written_, piece.size() - written_);
        if (count < 0) {
            if (errno == EINTR) continue;
            // A full descriptor is no failure: the rest stays queued for the next Flush.
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            lost_ = true;  // EIO: the terminal is gone
            break;
        }
        written_ += static_cast<std::size_t>(count);
        waiting_ -= static_cast<std::size_t>(count);
        if (written_ == piece.size()) {
            // `piece` refers to this element, so nothing may use it after the pop.
            pieces_.pop_front();
            written_ = 0;
        }
    }
    return !lost_;
}

void TerminalOutput::Drop() {
    if (written_ > 0) {
        // The piece under way is cut: cancel it rather than leave the terminal inside it.
        pieces_.erase(pieces_.begin() + 1, pieces_.end());
        pieces_.front() = "\x18\x1b\\";
        written_ = 0;
        waiting_ = pieces_.front().size();
    } else {
        pieces_.clear();
        waiting_ = 0;
    }
}

void TerminalOutput::Finish(std::string_view last, int budget_ms) {
    // Drop comes first, so `last` waits behind at most the short cancel sequence.
    Drop();
    Queue(std::string(last));
    const std::int64_t end_ms = Now_ms() + budget_ms;
    for (;;) {
        if (!Flush() || pieces_.empty()) return;
        // Worked out afresh each round, so partial writes do not extend the budget.
        const std::int64_t left_ms = end_ms - Now_ms();
        if (left_ms <= 0) return;
        pollfd ready{fd_, POLLOUT, 0};
        poll(&ready, 1, static_cast<int>(left_ms));
    }
}

}  // namespace tvq
