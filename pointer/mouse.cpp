#include "pointer/mouse.h"

namespace tvq {

namespace {

constexpr std::int16_t kFunctionReset = 0;
constexpr std::int16_t kFunctionShow = 1;
constexpr std::int16_t kFunctionHide = 2;
constexpr std::int16_t kFunctionStatus = 3;
constexpr std::int16_t kFunctionXRange = 7;
constexpr std::int16_t kFunctionYRange = 8;
constexpr std::int16_t kFunctionRatio = 15;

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
    std::int16_t ax = kFunctionReset;
    std::int16_t bx = 0;
    std::int16_t cx = 0;
    std::int16_t dx = 0;
    MouseDriver(ax, bx, cx, dx);
    present = ax;
    if (ax != 0) {
        // bx still holds the reset's button count; the ratio function ignores it.
        ax = kFunctionRatio;
        cx = kHorizontalMickeys;
        dx = kVerticalMickeys;
        MouseDriver(ax, bx, cx, dx);
    }
}

void Mouse::CallWithoutArguments(std::int16_t function) {
    std::int16_t ax = function;
    std::int16_t bx = 0;
    std::int16_t cx = 0;
    std::int16_t dx = 0;
    MouseDriver(ax, bx, cx, dx);
}

void Mouse::MouseShow() {
    CallWithoutArguments(kFunctionShow);
}

void Mouse::MouseHide() {
    CallWithoutArguments(kFunctionHide);
}

void Mouse::MouseSetXRange(std::int16_t& minimum, std::int16_t& maximum) {
    std::int16_t ax = kFunctionXRange;
    std::int16_t bx = 0;
    MouseDriver(ax, bx, minimum, maximum);
}

void Mouse::MouseSetYRange(std::int16_t& minimum, std::int16_t& maximum) {
    std::int16_t ax = kFunctionYRange;
    std::int16_t bx = 0;
    MouseDriver(ax, bx, minimum, maximum);
}

void Mouse::MouseStatus(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
    ax = kFunctionStatus;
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
