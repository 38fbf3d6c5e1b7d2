#pragma once

#include <cstdint>

#include "device/mouse_interrupt.h"
#include "device/machine/pointer_driver.h"

namespace tvq {

class SdlScreen;

// The mouse driver over the desktop's pointer in the SdlScreen's window: interrupt 51 with
// the standard function numbers (see PointerDriver). Every call services the window first, so
// the status is current. Once the program has reset the driver, the desktop's cursor is
// hidden over the window and the driver draws its own arrow over the picture while its
// counter is 0; before that, the desktop's cursor stays as it is.
class SdlMouseDriver final : public MouseInterrupt {
public:
    explicit SdlMouseDriver(SdlScreen& screen) : screen_(screen) {}

    void Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) override;

    const PointerDriver& State() const { return driver_; }

private:
    SdlScreen& screen_;
    PointerDriver driver_{};
    std::uint64_t seenMoves_ = 0;
};

}  // namespace tvq
