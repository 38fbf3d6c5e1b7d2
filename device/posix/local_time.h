// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// Seconds since local midnight by the system's realtime clock and time zone, with a fraction.
double PosixLocalSecondsOfDay();

}  // namespace tvq
