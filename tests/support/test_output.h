// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tvq {

// Where tests write their files (created on demand).
std::string TestOutputDir();

}  // namespace tvq
