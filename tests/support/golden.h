// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "device/machine/software_screen.h"
#include "device/testing/simulated_machine.h"
#include "support/test_output.h"

namespace tvq {

// Compares the screen's 640 x 480 attributes exactly with tests/golden/<name>.png, an indexed
// PNG whose index is the attribute (its palette only makes it viewable). On a mismatch it
// writes <test output>/<name>.actual.png and <name>.expected.png and names the first
// differing pixel and the number of differing pixels. With TVQ_UPDATE_GOLDEN=1 in the
// environment it (re)writes the golden file instead and passes.
::testing::AssertionResult MatchesGolden(const SoftwareScreen& screen, const std::string& name);
::testing::AssertionResult MatchesGolden(const SimulatedMachine& screen, const std::string& name);

// The same against an explicit golden file, writing the mismatch pictures into `outputDir`.
::testing::AssertionResult MatchesGoldenFile(const SoftwareScreen& screen,
                                             const std::string& goldenPath,
                                             const std::string& outputDir, bool update);

// Writes the screen to <test output>/<name>.png for looking at; returns the path written
// ("" on failure).
std::string DumpScreen(const SoftwareScreen& screen, const std::string& name);
std::string DumpScreen(const SimulatedMachine& screen, const std::string& name);

}  // namespace tvq
