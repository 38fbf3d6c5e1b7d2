// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include "device/machine/command_line.h"

namespace tvq {

// Writes the command line's answer (usage, version, an error line) where a Windows user sees
// it: to the standard stream when it was redirected, else to the console the program was
// started from, else in a message box. Returns the status to end with.
int AnswerCommandLine(const CommandLine& line);

}  // namespace tvq
