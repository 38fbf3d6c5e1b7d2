// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tvq {

// The SDL host's bound on an idle wait with nothing due (Host::IdleWaitLimit_ms): none on a
// desktop driver whose waits every reason to wake ends (x11, wayland), as long as the signal
// watcher runs in this process; 16 ms on SDL's other drivers (dummy), whose waits SDL makes by
// polling anyway. No input method over D-Bus can bring text unseen: the host runs without one
// (process_setup.h). Pure.
int SdlIdleWaitLimit_ms(std::string_view videoDriver, bool signalsWakeWaits);

}  // namespace tvq
