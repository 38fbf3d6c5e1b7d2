// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/posix/command_line_answer.h"

#include <cstdio>

namespace tvq {

int AnswerCommandLine(const CommandLine& line) {
    std::FILE* out = line.toStandardError ? stderr : stdout;
    std::fputs(line.text.c_str(), out);
    if (std::fflush(out) != 0 && line.status == 0) return 1;
    return line.status;
}

}  // namespace tvq
