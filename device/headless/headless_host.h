// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "device/machine/host.h"

namespace tvq {

// A host without a display: commands come one a line from a file descriptor (standard input;
// headless_commands.h), and what a desktop would show beside the picture goes out as lines:
// "title TEXT", "clipboard TEXT", "beep". It runs on real time, like the desktop. "paste TEXT"
// pastes TEXT as the desktop's Ctrl+V pastes its clipboard (no key: the program gets none);
// text that is not a colour is named on standard error.
//
// Commands run in order from the program's first wait for input (its start-up done), each as
// soon as it is read, so keys arrive as fast as a person who types ahead, but one who waits
// while the type-ahead buffer is full (a key line, and every line after it, waits for room),
// so no key is lost; "wait MS" holds the rest back for MS ms of real time. "shot FILE" waits until
// the program has taken every key before it and waits for more (the machine's idle wait with
// nothing falling due), then writes the picture as presented, pointer arrow included; while the
// left button is held the program repeats its command and never waits idle, so the shot is the
// picture presented kHeldShot_ms after the line. The end of input lets go of the button and, once
// the program waits idle, ends it as E does.
class HeadlessHost final : public Host {
public:
    // `input` is read, never closed; lines go to `output`, complaints to `errors`. Shots are
    // scaled by `shotScale` (a whole number, 1 or more).
    HeadlessHost(int input, std::FILE* output, std::FILE* errors, int shotScale);

    bool Open(std::string& error) override;
    void PumpEvents(HostInput& input) override;
    void WaitForEvents(int timeout_ms) override;
    int IdleWaitLimit_ms() const override { return kNoWaitLimit; }
    void Sleep(int duration_ms) override;
    std::uint64_t Now_ms() override;
    double LocalSecondsOfDay() override;
    void Present(const std::uint32_t* argb) override;
    int FrameInterval_ms() const override { return kFrameInterval_ms; }
    void Beep() override;
    std::uint64_t Tick(std::uint64_t) override { return kNever_ms; }
    void HideCursor() override {}
    void SetTitle(std::string_view title) override;
    void CopyToClipboard(std::string_view text) override;
    [[noreturn]] void Exit(int status) override;

private:
    // What the next command waits for before it runs.
    enum class Hold {
        kNone,
        kStart,  // the program's first idle wait: start-up is over (the mouse driver reset)
        kShot,   // the shot in `shotFile_`, at the program's next idle wait
        kEnd,    // the end of input, at the program's next idle wait
    };
    // The pace of a display, so the machine presents as it does for one.
    static constexpr int kFrameInterval_ms = 16;
    // Long enough for a pass of the program's and a present (a frame) after it.
    static constexpr int kHeldShot_ms = 100;

    // Reads what waits on the input within `timeout_ms` (kNoWaitLimit: until something does).
    void ReadInput(int timeout_ms);
    bool HasLine() const;
    void RunCommands(HostInput& input);
    void WriteShot();
    void Say(std::string_view what, std::string_view text);

    int input_ = -1;
    std::FILE* output_ = nullptr;
    std::FILE* errors_ = nullptr;
    int shotScale_ = 1;
    std::string pending_{};  // read, not yet run
    bool inputEnded_ = false;
    Hold hold_ = Hold::kStart;
    std::string shotFile_{};
    std::uint64_t heldShot_ms_ = 0;  // when a shot with the button held is taken
    std::uint64_t waitUntil_ms_ = 0;
    bool endNow_ = false;
    int buttons_ = 0;
    std::vector<std::uint32_t> frame_{};
};

}  // namespace tvq
