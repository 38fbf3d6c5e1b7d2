// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/headless/headless_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "device/graphics_screen.h"
#include "device/headless/headless_commands.h"
#include "device/machine/frame_scaler.h"
#include "device/machine/program_name.h"
#include "device/machine/screen_reading.h"
#include "device/png/png_file.h"
#include "device/posix/local_time.h"
#include "device/posix/steady_time.h"

namespace tvq {

// Runs the program without a display: script lines from a file descriptor become key, pointer and
// paste events, and what the program puts out becomes text lines or PNG files. ReadInput collects
// bytes in pending_, and RunCommands, called from PumpEvents, takes whole lines from it. A hold or
// a running wait stops further lines, and WaitForEvents ends a hold once the program waits without
// a limit. The caller therefore has to keep alternating PumpEvents and WaitForEvents for a script
// to advance.
HeadlessHost::HeadlessHost(int input, std::FILE* output, std::FILE* errors, int shotScale)
    : input_(input), output_(output), errors_(errors), shotScale_(shotScale < 1 ? 1 : shotScale) {}

// There is no device to open, so this succeeds and leaves the error text untouched.
bool HeadlessHost::Open(std::string&) {
    return true;
}

void HeadlessHost::ReadInput(int timeout_ms) {
    if (inputEnded_) return;
    pollfd ready{input_, POLLIN, 0};
    const int polled = poll(&ready, 1, timeout_ms);
    if (polled <= 0) return;  // nothing yet, or a signal
    char buffer[4096];
    const ssize_t count = read(input_, buffer, sizeof buffer);
    if (count > 0) {
        // A read may stop in the middle of a line; the part stays here until its newline arrives.
        pending_.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // An input that cannot be read any more ends like one that has ended.
        if (count < 0) {
            std::fprintf(errors_, "%s: cannot read the commands: %s\n", kProgramName,
                         std::strerror(errno));
        }
        inputEnded_ = true;
    }
}

// An unterminated last line counts only after the input has ended, because until then more of it
// may come.
bool HeadlessHost::HasLine() const {
    return pending_.find('\n') != std::string::npos || (inputEnded_ && !pending_.empty());
}

void HeadlessHost::RunCommands(HostInput& input) {
    while (hold_ == Hold::kNone && Now_ms() >= waitUntil_ms_) {
        if (!HasLine()) {
            if (inputEnded_) {
                // A script may end with the button still down; the release is reported before the
                // end is scheduled.
                ReportButtons(input, buttons_, 0);
                // The program is not closed yet: it first gets to work off the events already
                // given to it.
                hold_ = Hold::kEnd;
            }
            return;
        }
        const std::size_t end = pending_.find('\n');
        const HeadlessCommand command =
            ParseHeadlessCommand(std::string_view(pending_).substr(0, end));
        // A key waits, and every line after it, until the type-ahead buffer has room: a script
        // types as fast as it is read, and a key typed into a full buffer would be lost.
        if (command.kind == HeadlessCommand::Kind::kKey && input.TypeAheadRoom() == 0) return;
        // The last line may have no newline; npos + 1 would wrap to 0 and erase nothing, so that
        // case is handled apart.
        pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
        switch (command.kind) {
            case HeadlessCommand::Kind::kNothing:
                break;
            case HeadlessCommand::Kind::kKey:
                input.KeyDown(command.key);
                input.KeyUp(command.key.usage);
                break;
            case HeadlessCommand::Kind::kClick:
                input.PointerMoved(command.x, command.y);
                // The pointer has moved first, so the press lands at the new position. Only bit 0,
                // the left button, is added, and it stays down until "release" or the end of the
                // input.
                ReportButtons(input, buttons_, buttons_ | 1);
                break;
            case HeadlessCommand::Kind::kRelease:
                ReportButtons(input, buttons_, buttons_ & ~1);
                break;
            case HeadlessCommand::Kind::kWait:
                // Counted from the moment this line runs; the loop condition then holds back the
                // lines after it.
                waitUntil_ms_ = Now_ms() + static_cast<std::uint64_t>(command.wait_ms);
                break;
            case HeadlessCommand::Kind::kShot:
                hold_ = Hold::kShot;
                shotFile_ = command.file;
                // The deadline matters only while a button is down, when the program may keep
                // polling and not reach a wait without limit.
                heldShot_ms_ = Now_ms() + kHeldShot_ms;
                break;
            case HeadlessCommand::Kind::kPaste:
                if (!input.Paste(command.text).isColor) {
                    std::fprintf(errors_, "%s: \"paste %s\": not a colour\n", kProgramName,
                                 command.text.c_str());
                    std::fflush(errors_);
                }
                break;
            case HeadlessCommand::Kind::kInvalid:
                std::fprintf(errors_, "%s: %s\n", kProgramName, command.error.c_str());
                std::fflush(errors_);
                break;
        }
    }
}

void HeadlessHost::PumpEvents(HostInput& input) {
    // Nothing here clears endNow_, so the request is repeated at each later pump.
    if (endNow_) input.CloseRequested();
    if (hold_ == Hold::kShot && buttons_ != 0 && Now_ms() >= heldShot_ms_) {
        WriteShot();
        hold_ = Hold::kNone;
    }
    // A timeout of 0 makes this a mere look at the input, and buffered lines are used up before
    // more is read.
    if (hold_ == Hold::kNone && !HasLine()) ReadInput(0);
    RunCommands(input);
}

void HeadlessHost::WaitForEvents(int timeout_ms) {
    if (hold_ != Hold::kNone && timeout_ms == kNoWaitLimit) {
        // The program has taken everything before the hold and waits with nothing due.
        if (hold_ == Hold::kShot) WriteShot();
        // The next PumpEvents passes this on as a close request.
        if (hold_ == Hold::kEnd) endNow_ = true;
        hold_ = Hold::kNone;
        return;
    }
    const std::uint64_t now_ms = Now_ms();
    int wait_ms = timeout_ms;
    // Shortens the wait so that it ends when the given time comes: with a timeout of 500 and 200
    // ms left it becomes 200, and with no limit it becomes the 200 as well. A time already past
    // gives 0 instead of wrapping the unsigned difference.
    const auto bound = [&](std::uint64_t until_ms) {
        const int left_ms = until_ms > now_ms ? static_cast<int>(until_ms - now_ms) : 0;
        wait_ms = wait_ms == kNoWaitLimit ? left_ms : std::min(wait_ms, left_ms);
    };
    if (waitUntil_ms_ > now_ms) bound(waitUntil_ms_);
    if (hold_ == Hold::kShot && buttons_ != 0) bound(heldShot_ms_);
    if (hold_ != Hold::kNone || waitUntil_ms_ > now_ms) {
        // Nothing is read until the hold or the wait is over.
        Sleep(wait_ms);
    } else if (!HasLine()) {
        // Waiting on the input itself lets a new command end the wait early. With a line already
        // buffered the call returns at once, so the next pump can run it.
        ReadInput(wait_ms);
    }
}

void HeadlessHost::Sleep(int duration_ms) {
    PosixSleep(duration_ms);
}

std::uint64_t HeadlessHost::Now_ms() {
    return PosixSteady_ms();
}

double HeadlessHost::LocalSecondsOfDay() {
    return PosixLocalSecondsOfDay();
}

// Copied because a shot may be written long after this call; only the latest picture is kept.
void HeadlessHost::Present(const std::uint32_t* argb) {
    frame_.assign(argb, argb + static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
}

void HeadlessHost::WriteShot() {
    const int width = kScreenWidth * shotScale_;
    const int height = kScreenHeight * shotScale_;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height);
    // False until the first Present; a shot taken then writes no file and reports the failure
    // below.
    const bool presented = frame_.size() == static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
    if (presented) {
        // The row length is passed in bytes: at scale 2 a row is 1280 pixels, or 5120 bytes.
        DrawPicture(frame_.data(), scaled.data(), width, height,
                    width * static_cast<int>(sizeof(std::uint32_t)), FitPicture(width, height));
    }
    const bool ok = presented && WriteArgbPng(scaled.data(), width, height, shotFile_);
    if (!ok) {
        std::fprintf(errors_, "%s: cannot write the picture to %s\n", kProgramName,
                     shotFile_.c_str());
        std::fflush(errors_);
    }
}

// The views need not end in a zero byte, so their lengths go to the format. Flushing each line
// lets a reader on a pipe see it as it happens.
void HeadlessHost::Say(std::string_view what, std::string_view text) {
    std::fprintf(output_, "%.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 text.empty() ? "" : " ", static_cast<int>(text.size()), text.data());
    std::fflush(output_);
}

void HeadlessHost::Beep() {
    Say("beep", "");
}

void HeadlessHost::SetTitle(std::string_view title) {
    Say("title", title);
}

void HeadlessHost::CopyToClipboard(std::string_view text) {
    Say("clipboard", text);
}

void HeadlessHost::Exit(int status) {
    std::fflush(output_);
    std::fflush(errors_);
    std::exit(status);
}

}  // namespace tvq
