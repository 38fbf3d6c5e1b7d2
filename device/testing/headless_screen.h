// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "device/machine/machine_screen.h"

namespace tvq {

// A host with nothing behind it: no window, no events, no sound, a clock that stands still;
// it counts presents and beeps, and its Exit throws ProgramEnded.
class ScriptedHost final : public Host {
public:
    bool Open(std::string&) override { return true; }
    void PumpEvents(HostInput&) override {}
    void WaitForEvents(int) override {}
    void Sleep(int) override {}
    std::uint64_t Now_ms() override { return now_ms; }
    double LocalSecondsOfDay() override { return 0.0; }
    int IdleWaitLimit_ms() const override { return MachineScreen::kIdleWait_ms; }
    void Present(const std::uint32_t*) override { ++presents; }
    int FrameInterval_ms() const override { return 16; }
    void Beep() override { ++beeps; }
    std::uint64_t Tick(std::uint64_t) override { return kNever_ms; }
    void HideCursor() override {}
    void ShowReading(const ScreenReading& shown) override {
        reading = shown;
        title = WindowTitle(shown);
    }
    void CopyToClipboard(std::string_view text) override { clipboard.assign(text); }
    [[noreturn]] void Exit(int status) override {
        exitStatus = status;
        throw ProgramEnded{};
    }

    std::uint64_t now_ms = 0;
    int presents = 0;
    int beeps = 0;
    int exitStatus = -1;
    ScreenReading reading{};
    std::string title{};
    std::string clipboard{};
};

// The machine with no host at all: it draws into the machine's own screen memory, which
// tests read pixel by pixel, takes its keys from a script, and runs on a clock the test sets.
// EndProgram throws ProgramEnded. Drawing runs the machine's own code, as shipped.
class HeadlessScreen : public MachineScreen {
public:
    HeadlessScreen();

    std::string PollKey() override;  // oldest queued key, or ""
    float SecondsSinceMidnight() override;
    [[noreturn]] void EndProgram() override;  // throws ProgramEnded

    // Script.
    void QueueKey(std::string key);
    void QueueKeys(std::initializer_list<std::string> keys);
    std::size_t PendingKeys() const { return keys_.size(); }

    // The clock reads `now` (wrapped into 0..86400) and then advances by `step` seconds on
    // every SecondsSinceMidnight call, so that a busy wait on it terminates.
    void SetClock(double nowSeconds, double stepSeconds = 0.01);
    double ClockNow() const { return clock_; }

    int BeepCount() const { return Scripted().beeps; }
    bool Ended() const { return ended_; }
    ScriptedHost& Scripted() { return static_cast<ScriptedHost&>(GetHost()); }
    const ScriptedHost& Scripted() const { return static_cast<const ScriptedHost&>(GetHost()); }

private:
    std::deque<std::string> keys_;
    double clock_ = 0.0;
    double clockStep_ = 0.01;
    bool ended_ = false;
};

}  // namespace tvq
