// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// The register record exchanged with the mouse driver, eight 16-bit fields in this order.
struct MouseRegs {
    std::int16_t ax = 0;
    std::int16_t bx = 0;
    std::int16_t cx = 0;
    std::int16_t dx = 0;
    std::int16_t bp = 0;
    std::int16_t si = 0;
    std::int16_t di = 0;
    std::int16_t flags = 0;
};

constexpr std::int16_t kMouseInterruptNumber = 51;  // 33h

// The driver functions in use, by their number in ax (see MouseInterrupt).
enum class MouseFunction : std::int16_t {
    kReset = 0,
    kShow = 1,
    kHide = 2,
    kStatus = 3,
    kHorizontalRange = 7,
    kVerticalRange = 8,
    kMickeyRatio = 15,
};

constexpr std::int16_t FunctionNumber(MouseFunction function) {
    return static_cast<std::int16_t>(function);
}

// The software-interrupt entry point of a mouse driver. The caller loads `in`, the driver
// runs the function in in.ax and leaves every register in `out`. Function numbers, register
// roles and pixel units are those of the standard PC mouse driver interface:
//   0 reset: ax = -1 present (0 none), bx = button count; pointer hidden (counter -1),
//     centred, full-screen ranges.
//   1 show / 2 hide: the nesting counter (visible at 0; show never raises it above 0).
//   3 status: bx = buttons (bit 0 left, 1 right, 2 middle), cx = x, dx = y in pixels.
//   7 / 8 horizontal / vertical range: min(cx, dx)..max(cx, dx), the pointer clamped at once.
//   15 mickey-to-pixel ratio: cx horizontal, dx vertical.
// Unknown functions leave the registers as they came in. An interrupt number other than 51
// does nothing either.
class MouseInterrupt {
public:
    virtual ~MouseInterrupt() = default;
    virtual void Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) = 0;
};

// No mouse installed: the reset answers ax = 0; every function leaves the registers as given.
class NoMouseDriver final : public MouseInterrupt {
public:
    void Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) override {
        (void)interruptNumber;
        out = in;
        if (in.ax == FunctionNumber(MouseFunction::kReset)) out.ax = 0;
    }
};

}  // namespace tvq
