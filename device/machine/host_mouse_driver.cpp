// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/host_mouse_driver.h"

#include "device/machine/machine_screen.h"

namespace tvq {

void HostMouseDriver::Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) {
    if (interruptNumber != kMouseInterruptNumber) {
        out = in;
        return;
    }
    screen_.Service();
    const MachineScreen::HostPointer& host = screen_.Pointer();
    // Only a real move places the pointer, so the reset's centring holds until the hand
    // moves the mouse. A tap not yet reported holds the pointer where it was made; the moves
    // after it place the pointer once it is spent.
    if (host.taps != 0) {
        driver_.HostMoved(host.tapX, host.tapY);
    } else if (host.moves != seenMoves_) {
        seenMoves_ = host.moves;
        driver_.HostMoved(host.x, host.y);
    }
    driver_.SetHostButtons(host.buttons | host.taps);
    driver_.Interrupt(interruptNumber, in, out);
    if (in.ax == FunctionNumber(MouseFunction::kStatus)) screen_.ButtonsReported();
    if (in.ax == FunctionNumber(MouseFunction::kReset)) screen_.HideHostCursor();
    screen_.SetPointerOverlay({driver_.Visible(), driver_.X(), driver_.Y()});
}

}  // namespace tvq
