// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "device/machine/machine_screen.h"
#include "device/machine/pc_keys.h"
#include "device/testing/simulated_host.h"

namespace tvq {

// The machine as shipped on a simulated host: its screen memory, which tests read pixel by
// pixel, its keyboard, typematic, waiting and clock, on simulated time that passes only in the
// machine's own waits and sleeps. Keys are scripted by name, as the headless program reads
// them, and handed over one at a time, as the program takes them. EndProgram throws
// ProgramEnded.
class SimulatedMachine : public MachineScreen {
public:
    SimulatedMachine();

    // Script. A key as people write it ("G", "Up", "Alt+F1", "Ctrl+C": ParseKeyChord, the
    // headless program's names), typed as a press and release of that key on a US keyboard;
    // a name no key has throws std::invalid_argument.
    void QueueKey(std::string_view key);
    void QueueKeys(std::initializer_list<std::string_view> keys);
    // Keys scripted or typed that the program has not read yet.
    std::size_t PendingKeys() const;
    // The time of day is `nowSeconds` (wrapped into 0..86400) now, and runs on with the
    // simulated time.
    void SetClock(double nowSeconds);
    // The time of day the program would read now.
    double ClockNow();
    int BeepCount() const { return Simulated().beeps; }
    bool Ended() const { return Simulated().exitStatus == 0; }
    SimulatedHost& Simulated() { return static_cast<SimulatedHost&>(GetHost()); }
    const SimulatedHost& Simulated() const { return static_cast<const SimulatedHost&>(GetHost()); }
};

}  // namespace tvq
