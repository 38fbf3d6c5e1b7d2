// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tvq {

// The one name for "never" on the machine's millisecond clocks: the deadline when nothing
// falls due (no repeat, no present, no housekeeping).
constexpr std::uint64_t kNever_ms = ~std::uint64_t{0};

}  // namespace tvq
