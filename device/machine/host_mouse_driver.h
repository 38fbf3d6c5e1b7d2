// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/machine/pointer_driver.h"
#include "device/mouse_interrupt.h"

namespace tvq {

class MachineScreen;

// The mouse driver over the host's pointer in the machine's window: interrupt 51 with the
// standard function numbers (see PointerDriver). Every call services the host first, so the
// status is current. A press the host released in the same batch of events (a tap) is
// reported as down by the next status read, once; presses that last across polls are sampled
// as they are. Once the program has reset the driver, the host's cursor is hidden over
// the window and the driver draws its own arrow over the picture while its counter is 0;
// before that, the host's cursor stays as it is. While a paste plays (MachineScreen), each
// status read reports its next press instead of the user's buttons and position.
class HostMouseDriver final : public MouseInterrupt {
public:
    explicit HostMouseDriver(MachineScreen& screen) : screen_(screen) {}

    void Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) override;

    const PointerDriver& State() const { return driver_; }

private:
    MachineScreen& screen_;
    PointerDriver driver_{};
    std::uint64_t seenMoves_ = 0;
};

}  // namespace tvq
