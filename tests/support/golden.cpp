// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "device/png/png_file.h"
#include "support/picture.h"

namespace tvq {

namespace {

bool UpdateRequested() {
    const char* value = std::getenv("TVQ_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// Names may hold sub-folders ("app/start_screen"); their folders are made as needed.
bool MakeParent(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return !error;
}

}  // namespace

std::string TestOutputDir() {
    return TVQ_TEST_OUTPUT_DIR;
}

::testing::AssertionResult MatchesGoldenFile(const SoftwareScreen& screen,
                                             const std::string& goldenPath,
                                             const std::string& outputDir, bool update) {
    const std::filesystem::path golden(goldenPath);
    if (update) {
        if (!MakeParent(golden) ||
            !WriteAttributesPng(screen.Pixels(), screen.Palette(), golden.string())) {
            return ::testing::AssertionFailure() << "cannot write golden file " << golden;
        }
        return ::testing::AssertionSuccess() << "rewrote golden file " << golden;
    }

    const std::string stem = golden.stem().string();
    const std::filesystem::path actualPath =
        std::filesystem::path(outputDir) / (stem + ".actual.png");
    const std::filesystem::path expectedPath =
        std::filesystem::path(outputDir) / (stem + ".expected.png");
    MakeParent(actualPath);

    std::vector<std::uint8_t> expected;
    std::string error;
    if (!ReadAttributesPng(golden.string(), expected, error)) {
        WriteAttributesPng(screen.Pixels(), screen.Palette(), actualPath.string());
        return ::testing::AssertionFailure()
               << "cannot read golden file: " << error << "\n  actual screen written to "
               << actualPath.string() << "\n  run with TVQ_UPDATE_GOLDEN=1 to create it";
    }

    const std::uint8_t* actual = screen.Pixels();
    const PixelDifference d = Differences(expected.data(), actual, expected.size());
    if (d.count == 0) return ::testing::AssertionSuccess();
    const std::size_t differing = d.count;
    const std::size_t first = d.first;

    // Both pictures through the screen's palette, so that only attributes tell them apart.
    WriteAttributesPng(actual, screen.Palette(), actualPath.string());
    WriteAttributesPng(expected.data(), screen.Palette(), expectedPath.string());
    const std::size_t x = first % kScreenWidth;
    const std::size_t y = first / kScreenWidth;
    return ::testing::AssertionFailure()
           << "screen differs from " << golden.string() << " in " << differing
           << " pixel(s); first at (" << x << ", " << y << "): expected attribute "
           << int{expected[first]} << ", actual " << int{actual[first]} << "\n  wrote "
           << actualPath.string() << " and " << expectedPath.string()
           << "\n  run with TVQ_UPDATE_GOLDEN=1 to accept the new picture";
}

::testing::AssertionResult MatchesGolden(const SoftwareScreen& screen, const std::string& name) {
    const std::string goldenPath = std::string(TVQ_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const std::filesystem::path outputDir =
        (std::filesystem::path(TestOutputDir()) / name).parent_path();
    return MatchesGoldenFile(screen, goldenPath, outputDir.string(), UpdateRequested());
}

::testing::AssertionResult MatchesGolden(const SimulatedMachine& screen, const std::string& name) {
    return MatchesGolden(screen.Screen(), name);
}

std::string DumpScreen(const SoftwareScreen& screen, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(TestOutputDir()) / (name + ".png");
    if (!MakeParent(path)) return {};
    if (!WriteAttributesPng(screen.Pixels(), screen.Palette(), path.string())) return {};
    return path.string();
}

std::string DumpScreen(const SimulatedMachine& screen, const std::string& name) {
    return DumpScreen(screen.Screen(), name);
}

}  // namespace tvq
