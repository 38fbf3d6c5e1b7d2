// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include "device/machine/command_line.h"

namespace tvq {

// Writes the command line's answer (usage, version, an error line) to its standard stream and
// returns the status to end with: 1 when the usage or version could not be written (a full or
// closed stdout), as GNU programs report it.
int AnswerCommandLine(const CommandLine& line);

}  // namespace tvq
