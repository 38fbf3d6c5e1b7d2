// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace tvq {

// Whether an executable of that name is on PATH.
inline bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace tvq

// A tool the test needs: its absence fails the test, never skips it.
#define REQUIRE_TOOL(tool) \
    ASSERT_TRUE(::tvq::OnPath(tool)) << tool << " is not installed (see scripts/install-deps)"
