// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// Milliseconds of the system's monotonic clock: never steps with the wall clock.
std::uint64_t PosixSteady_ms();

// Sleeps for `duration_ms` (nothing for 0 or less); a signal does not cut it short.
void PosixSleep(int duration_ms);

}  // namespace tvq
