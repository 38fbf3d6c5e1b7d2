// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/host.h"

namespace tvq {

// A host on simulated time, for tests of the machine and of the program on it. The test hands
// it events, either as the batch the next pump delivers, at a time of its clock (delivered by
// the first pump at or after it; a wait ends early when one falls due), or as a script (one
// batch a pump, each once `scriptReady` allows it, and a wait ends at once when one is ready),
// and reads back what the machine asked of it: the waits and sleeps (also as one log, in order
// with the pumps and presents), the presents, the beeps, the readings and the clipboard. Time
// passes only in waits and sleeps, or when the test moves `now_ms`; `onTimePassed` sees every
// step (e.g. to move a clock of the test's own). Exit throws ProgramEnded.
class SimulatedHost final : public Host {
public:
    using Event = std::function<void(HostInput&)>;

    bool Open(std::string&) override { return true; }
    void PumpEvents(HostInput& input) override {
        log.push_back("pump");
        if (!batches.empty()) {
            const std::vector<Event> batch = std::move(batches.front());
            batches.pop_front();
            for (const Event& event : batch) event(input);
        }
        if (ScriptReady()) {
            const std::vector<Event> batch = std::move(script.front());
            script.pop_front();
            for (const Event& event : batch) event(input);
        }
        for (std::size_t i = 0; i < timed.size();) {
            if (timed[i].at_ms <= now_ms) {
                const Event event = std::move(timed[i].event);
                timed.erase(timed.begin() + static_cast<std::ptrdiff_t>(i));
                event(input);
            } else {
                ++i;
            }
        }
    }
    void WaitForEvents(int timeout_ms) override {
        waits.push_back(timeout_ms);
        log.push_back("wait " + std::to_string(timeout_ms));
        // Without a bound the wait lasts until the next timed event (none: it returns, and
        // the log shows it waited for ever).
        std::uint64_t until = timeout_ms == kNoWaitLimit
                                  ? kNever_ms
                                  : now_ms + static_cast<std::uint64_t>(std::max(0, timeout_ms));
        for (const Timed& t : timed) until = std::min(until, std::max(t.at_ms, now_ms));
        if (until == kNever_ms || ScriptReady()) until = now_ms;
        Pass(until - now_ms);
    }
    void Sleep(int duration_ms) override {
        log.push_back("sleep " + std::to_string(duration_ms));
        Pass(static_cast<std::uint64_t>(std::max(0, duration_ms)));
    }
    std::uint64_t Now_ms() override { return now_ms; }
    double LocalSecondsOfDay() override {
        return std::fmod(std::fmod(wall_s, 86400.0) + 86400.0, 86400.0);
    }
    int IdleWaitLimit_ms() const override { return idleWaitLimit_ms; }
    void Present(const std::uint32_t* argb) override {
        log.push_back("present");
        presentTimes.push_back(now_ms);
        lastTopLeft = argb[0];
    }
    PixelOrder FramePixelOrder() const override { return pixelOrder; }
    bool BlackUntilFirstPresent() const override { return blackUntilFirstPresent; }
    int FrameInterval_ms() const override { return 16; }
    void Beep() override {
        ++beeps;
        beepEnd_ms = now_ms + 200;
    }
    std::uint64_t Tick(std::uint64_t now) override {
        if (beepEnd_ms != kNever_ms && now >= beepEnd_ms) beepEnd_ms = kNever_ms;
        return beepEnd_ms;
    }
    void HideCursor() override { cursorHidden = true; }
    void SetTitle(std::string_view title) override { titles.emplace_back(title); }
    void ShowReading(const ScreenReading& reading) override { readings.push_back(reading); }
    void CopyToClipboard(std::string_view text) override { clipboard.emplace_back(text); }
    [[noreturn]] void Exit(int status) override {
        exitStatus = status;
        throw ProgramEnded{};
    }

    // The next pump hands these over, in order.
    void QueueBatch(std::vector<Event> batch) { batches.push_back(std::move(batch)); }
    // The first pump at or after `at_ms` hands this over.
    void At(std::uint64_t at_ms, Event event) { timed.push_back({at_ms, std::move(event)}); }
    // A pump hands this over once the batches scripted before it are and `scriptReady` (if
    // set) says yes.
    void Script(std::vector<Event> batch) { script.push_back(std::move(batch)); }
    std::size_t ScriptLeft() const { return script.size(); }

    std::uint64_t now_ms = 1000;
    // The wall clock, in seconds from some midnight: moves with now_ms, and steps when the
    // test moves it.
    double wall_s = 0.0;
    int idleWaitLimit_ms = 16;
    PixelOrder pixelOrder = PixelOrder::kArgb;  // what FramePixelOrder answers
    bool blackUntilFirstPresent = false;        // what BlackUntilFirstPresent answers
    std::function<void(std::uint64_t elapsed_ms)> onTimePassed{};
    std::function<bool()> scriptReady{};

    std::vector<int> waits;
    std::vector<std::string> log;
    std::vector<std::uint64_t> presentTimes;
    std::uint32_t lastTopLeft = 0;
    std::vector<ScreenReading> readings;
    std::vector<std::string> titles;  // each SetTitle
    std::vector<std::string> clipboard;
    int beeps = 0;
    std::uint64_t beepEnd_ms = kNever_ms;
    bool cursorHidden = false;
    int exitStatus = -1;

private:
    struct Timed {
        std::uint64_t at_ms = 0;
        Event event;
    };
    bool ScriptReady() const { return !script.empty() && (!scriptReady || scriptReady()); }
    void Pass(std::uint64_t elapsed_ms) {
        now_ms += elapsed_ms;
        wall_s += static_cast<double>(elapsed_ms) / 1000.0;
        if (onTimePassed) onTimePassed(elapsed_ms);
    }

    std::deque<std::vector<Event>> batches;
    std::deque<std::vector<Event>> script;
    std::vector<Timed> timed;
};

}  // namespace tvq
