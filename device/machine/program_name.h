// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// The program's one name: its window and class, its messages, its files.
inline constexpr char kProgramName[] = "telvardiquosmena";

}  // namespace tvq
