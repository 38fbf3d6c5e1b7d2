// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/machine/machine_screen.h"

namespace tvq {

// What tests read or reset inside a MachineScreen, kept out of the program's header.
struct MachineScreenProbe {
    // Reads the host's local time of day again at the next clock read, as at start.
    static void RestartClock(MachineScreen& screen) { screen.clock_ = LocalClock(); }
    static std::uint64_t PresentCount(const MachineScreen& screen) {
        return screen.pacer_.PresentCount();
    }
    static bool HasWindow(const MachineScreen& screen) { return screen.open_; }
};

}  // namespace tvq
