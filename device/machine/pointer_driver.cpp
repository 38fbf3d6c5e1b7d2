// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/pointer_driver.h"

#include <algorithm>
#include <limits>

#include "device/graphics_screen.h"

namespace tvq {

PointerDriver::PointerDriver() {
    // A freshly loaded driver is in the state its reset gives.
    Reset();
}

void PointerDriver::Reset() {
    counter_ = -1;
    minX_ = 0;
    maxX_ = kScreenWidth - 1;
    minY_ = 0;
    maxY_ = kScreenHeight - 1;
    x_ = kScreenWidth / 2;
    y_ = kScreenHeight / 2;
    mickeysX_ = 8;
    mickeysY_ = 16;
}

void PointerDriver::HostMoved(int x, int y) {
    x_ = x;
    y_ = y;
    Clamp();
}

void PointerDriver::Clamp() {
    x_ = std::clamp(x_, minX_, maxX_);
    y_ = std::clamp(y_, minY_, maxY_);
}

void PointerDriver::Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) {
    out = in;
    if (interruptNumber != kMouseInterruptNumber) return;
    switch (static_cast<MouseFunction>(in.ax)) {
        case MouseFunction::kReset:
            Reset();
            out.ax = -1;
            out.bx = kButtonCount;
            break;
        case MouseFunction::kShow:
            if (counter_ < 0) ++counter_;
            break;
        case MouseFunction::kHide:
            // The counter is a 16-bit word in a PC mouse driver; stop there instead of
            // overflowing.
            if (counter_ > std::numeric_limits<std::int16_t>::min()) --counter_;
            break;
        case MouseFunction::kStatus:
            out.bx = static_cast<std::int16_t>(buttons_);
            out.cx = static_cast<std::int16_t>(x_);
            out.dx = static_cast<std::int16_t>(y_);
            break;
        case MouseFunction::kHorizontalRange:
            minX_ = std::min(in.cx, in.dx);
            maxX_ = std::max(in.cx, in.dx);
            Clamp();
            break;
        case MouseFunction::kVerticalRange:
            minY_ = std::min(in.cx, in.dx);
            maxY_ = std::max(in.cx, in.dx);
            Clamp();
            break;
        case MouseFunction::kMickeyRatio:
            mickeysX_ = in.cx;
            mickeysY_ = in.dx;
            break;
        default:
            break;  // unknown functions leave the registers as they came
    }
}

}  // namespace tvq
