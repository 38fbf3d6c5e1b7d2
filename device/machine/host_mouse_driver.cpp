// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/host_mouse_driver.h"

#include <optional>

#include "device/machine/machine_screen.h"

namespace tvq {

namespace {

constexpr std::int16_t kPasteButton = 1;  // the left one

}  // namespace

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
    if (in.ax == FunctionNumber(MouseFunction::kStatus)) {
        // A paste's press stands in for the user's buttons, which wait unreported (a tap
        // included) until the paste is done; the arrow stays where the user's pointer is.
        if (const std::optional<PressPoint> press = screen_.TakePastePress()) {
            out.bx = kPasteButton;
            out.cx = static_cast<std::int16_t>(press->x);
            out.dx = static_cast<std::int16_t>(press->y);
        } else {
            screen_.ButtonsReported();
        }
    }
    if (in.ax == FunctionNumber(MouseFunction::kReset)) screen_.HideHostCursor();
    screen_.SetPointerOverlay({driver_.Visible(), driver_.X(), driver_.Y()});
}

}  // namespace tvq
