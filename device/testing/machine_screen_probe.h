// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/machine/machine_screen.h"

namespace tvq {

// What tests read or reset inside a MachineScreen, kept out of the program's header.
struct MachineScreenProbe {
    // Reads the host's local time of day again at the next clock read, as at start.
    static void RestartClock(MachineScreen& screen) { screen.clock_ = LocalClock(); }
    // The time of day is `secondsOfDay` now, and runs on with the host's steady clock.
    static void StartClock(MachineScreen& screen, double secondsOfDay) {
        screen.clock_.Start(secondsOfDay, screen.host_->Now_ms());
    }
    static std::uint64_t PresentCount(const MachineScreen& screen) {
        return screen.pacer_.PresentCount();
    }
    static bool HasWindow(const MachineScreen& screen) { return screen.open_; }
    static int FrameInterval_ms(const MachineScreen& screen) {
        return screen.pacer_.FrameInterval_ms();
    }
    // Keys in the type-ahead buffer, not yet read by the program.
    static std::size_t KeysWaiting(const MachineScreen& screen) { return screen.keyboard_.Size(); }
    // A pasted colour whose presses have not all been taken yet.
    static bool PasteWaiting(const MachineScreen& screen) { return screen.pasteWaiting_; }
    // The time of day the program would read now, or `unstarted` before its first read.
    static double SecondsOfDay(MachineScreen& screen, double unstarted) {
        return screen.clock_.Started() ? screen.clock_.SecondsOfDay(screen.host_->Now_ms())
                                       : unstarted;
    }
};

}  // namespace tvq
