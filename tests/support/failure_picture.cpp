// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "support/failure_picture.h"

#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <ios>
#include <sstream>

#include "support/test_output.h"

namespace tvq {
namespace {

std::string Hex(std::uint32_t value) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << value;
    return s.str();
}

std::string OutputPath(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(TestOutputDir()) / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return path.string();
}

}  // namespace

::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected,
                                       const std::string& name) {
    const bool sameSize = actual.width == expected.width && actual.height == expected.height &&
                          actual.rgb.size() == expected.rgb.size();
    const PixelDifference d =
        sameSize ? Differences(expected.rgb.data(), actual.rgb.data(), actual.rgb.size())
                 : PixelDifference{};
    if (sameSize && d.count == 0) return ::testing::AssertionSuccess();

    const std::string actualPath = OutputPath(name + ".actual.png");
    const std::string expectedPath = OutputPath(name + ".expected.png");
    actual.WritePng(actualPath);
    expected.WritePng(expectedPath);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!sameSize) {
        failure << "the picture is " << actual.width << " x " << actual.height << ", expected "
                << expected.width << " x " << expected.height;
    } else {
        const int x = static_cast<int>(d.first % static_cast<std::size_t>(actual.width));
        const int y = static_cast<int>(d.first / static_cast<std::size_t>(actual.width));
        failure << d.count << " pixel(s) differ; first at (" << x << ", " << y << "): expected "
                << Hex(expected.rgb[d.first]) << ", actual " << Hex(actual.rgb[d.first]);
    }
    return failure << "\n  wrote " << actualPath << " and " << expectedPath;
}

void KeepPictureOfFailure(const Picture& picture, const std::string& name,
                          const std::string& what) {
    if (!::testing::Test::HasFailure() || picture.rgb.empty()) return;
    const std::string path = OutputPath(name + ".png");
    picture.WritePng(path);
    std::fprintf(stderr, "%s written to %s\n", what.c_str(), path.c_str());
}

}  // namespace tvq
