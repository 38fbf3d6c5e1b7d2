// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "pointer/mouse.h"

namespace tvq {

namespace {

// Mickeys per 8 pixels: a little faster across than down.
constexpr std::int16_t kHorizontalMickeys = 6;
constexpr std::int16_t kVerticalMickeys = 10;

// The pointer's hot spot stays clear of the right and bottom screen edges.
constexpr std::int16_t kPointerMaxX = 630;
constexpr std::int16_t kPointerMaxY = 470;

}  // namespace

void Mouse::MouseDriver(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
    MouseRegs in{};
    in.ax = ax;
    in.bx = bx;
    in.cx = cx;
    in.dx = dx;
    MouseRegs out{};
    const std::int16_t interruptNumber = kMouseInterruptNumber;
    driver_.Interrupt(interruptNumber, in, out);
    ax = out.ax;
    bx = out.bx;
    cx = out.cx;
    dx = out.dx;
}

void Mouse::MouseInit(std::int16_t& present) {
    std::int16_t ax = FunctionNumber(MouseFunction::kReset);
    std::int16_t bx = 0;
    std::int16_t cx = 0;
    std::int16_t dx = 0;
    MouseDriver(ax, bx, cx, dx);
    present = ax;
    if (ax != 0) {
        // bx still holds the reset's button count; the ratio function ignores it.
        ax = FunctionNumber(MouseFunction::kMickeyRatio);
        cx = kHorizontalMickeys;
        dx = kVerticalMickeys;
        MouseDriver(ax, bx, cx, dx);
    }
}

void Mouse::CallWithoutArguments(MouseFunction function) {
    std::int16_t ax = FunctionNumber(function);
    std::int16_t bx = 0;
    std::int16_t cx = 0;
    std::int16_t dx = 0;
    MouseDriver(ax, bx, cx, dx);
}

void Mouse::MouseShow() {
    CallWithoutArguments(MouseFunction::kShow);
}

void Mouse::MouseHide() {
    CallWithoutArguments(MouseFunction::kHide);
}

void Mouse::MouseSetXRange(std::int16_t& minimum, std::int16_t& maximum) {
    std::int16_t ax = FunctionNumber(MouseFunction::kHorizontalRange);
    std::int16_t bx = 0;
    MouseDriver(ax, bx, minimum, maximum);
}

void Mouse::MouseSetYRange(std::int16_t& minimum, std::int16_t& maximum) {
    std::int16_t ax = FunctionNumber(MouseFunction::kVerticalRange);
    std::int16_t bx = 0;
    MouseDriver(ax, bx, minimum, maximum);
}

void Mouse::MouseStatus(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
    ax = FunctionNumber(MouseFunction::kStatus);
    MouseDriver(ax, bx, cx, dx);
}

void Mouse::StartPointer() {
    MouseInit(mousePresent);
    if (mousePresent != 0) {
        std::int16_t minimum = 0;
        std::int16_t maximum = kPointerMaxX;
        MouseSetXRange(minimum, maximum);
        minimum = 0;
        maximum = kPointerMaxY;
        MouseSetYRange(minimum, maximum);
    }
}

void Mouse::ShowPointerAfterStartUp() {
    if (mousePresent != 0) MouseShow();
}

void Mouse::FillSelectionHooks(ColorMixer& mixer) {
    mixer.pointerHideHook = [this] {
        if (mousePresent != 0) MouseHide();
    };
    mixer.pointerShowHook = [this] {
        if (mousePresent != 0) MouseShow();
    };
}

}  // namespace tvq
