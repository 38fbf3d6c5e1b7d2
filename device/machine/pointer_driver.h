// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/mouse_interrupt.h"

namespace tvq {

// The register-level state machine of the mouse driver, with no host attached: the host side
// feeds it the pointer position (already in screen pixels) and the buttons; the program side
// calls Interrupt exactly as it would call the driver.
//
// The host pointer is absolute, so the position follows the host pointer, clamped into the
// ranges; the mickey ratio is stored and reported but moves nothing. The button count is 3:
// the host cannot tell, and a desktop mouse has a middle button or a clickable wheel.
class PointerDriver {
public:
    static constexpr std::int16_t kButtonCount = 3;

    PointerDriver();

    // The host pointer moved to this screen pixel.
    void HostMoved(int x, int y);
    // Bit 0 left, bit 1 right, bit 2 middle.
    void SetHostButtons(int buttons) { buttons_ = buttons & 0x7; }

    void Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out);

    bool Visible() const { return counter_ == 0; }
    int Counter() const { return counter_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int MinX() const { return minX_; }
    int MaxX() const { return maxX_; }
    int MinY() const { return minY_; }
    int MaxY() const { return maxY_; }
    int MickeysX() const { return mickeysX_; }
    int MickeysY() const { return mickeysY_; }

private:
    void Reset();
    void Clamp();

    int counter_ = -1;  // visible at 0, hidden below
    int x_ = 0;
    int y_ = 0;
    int minX_ = 0;
    int maxX_ = 0;
    int minY_ = 0;
    int maxY_ = 0;
    int mickeysX_ = 0;
    int mickeysY_ = 0;
    int buttons_ = 0;
};

}  // namespace tvq
