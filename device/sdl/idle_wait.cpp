// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/idle_wait.h"

#include "device/machine/host.h"

namespace tvq {

int SdlIdleWaitLimit_ms(std::string_view videoDriver, bool signalsWakeWaits) {
    const bool desktop = videoDriver == "x11" || videoDriver == "wayland";
    if (desktop && signalsWakeWaits) return kNoWaitLimit;
    return kIdleWait_ms;
}

}  // namespace tvq
