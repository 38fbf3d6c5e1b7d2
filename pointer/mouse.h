// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "color/mix_state.h"
#include "device/mouse_interrupt.h"

namespace tvq {

// The mouse services over the driver's software interrupt. The mouse is optional: when the
// reset finds no driver, mousePresent stays 0 and no service is called again.
class Mouse {
public:
    explicit Mouse(MouseInterrupt& driver) : driver_(driver) {}

    // The one routine that raises the interrupt: fresh in and out records every call, and all
    // four registers copied back whatever the function.
    void MouseDriver(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

    void MouseInit(std::int16_t& present);
    void MouseShow();
    void MouseHide();
    void MouseSetXRange(std::int16_t& minimum, std::int16_t& maximum);
    void MouseSetYRange(std::int16_t& minimum, std::int16_t& maximum);
    void MouseStatus(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

    // Start-up's pointer step: reset, and with a driver the speed ratio and the ranges.
    void StartPointer();
    // Start-up's last step before the main loop: the pointer appears once the screen is drawn.
    void ShowPointerAfterStartUp();
    // Hides the pointer around the caption redraw of SelectChannel while a mouse is present.
    void FillSelectionHooks(ColorMixer& mixer);

    // Non-zero once a driver answered the reset; fixed for the run after StartPointer.
    std::int16_t mousePresent = 0;

private:
    // One driver call of a function that takes no arguments (bx, cx, dx 0).
    void CallWithoutArguments(MouseFunction function);

    MouseInterrupt& driver_;
};

}  // namespace tvq
