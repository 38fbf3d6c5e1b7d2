// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// PNG dumps and the golden-image comparison other areas' tests rely on.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/machine/software_screen.h"
#include "device/testing/png_dump.h"
#include "support/golden.h"

namespace tvq {
namespace {

namespace fs = std::filesystem;

// A picture using every attribute, with neighbours that differ in each nibble of a byte.
SoftwareScreen Pattern() {
    SoftwareScreen screen;
    for (int a = 0; a < 16; ++a) screen.FillBox(a * 40, 0, a * 40 + 39, 239, a);
    for (int x = 0; x < kScreenWidth; ++x) screen.SetPixel(x, 300, x % 16);
    screen.DrawBox(100, 320, 300, 460, 15);
    screen.DrawLine(101, 321, 299, 459, 12);
    screen.BorderFill(250, 330, 10, 15);
    screen.SetTextAttribute(14);
    screen.WriteText(25, 45, "Golden");
    screen.SetPaletteEntry(12, MakePaletteColor(60, 10, 5));
    return screen;
}

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(TestOutputDir()) / "png" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(PngFiles, AttributesSurviveAWriteAndReadBack) {
    const SoftwareScreen screen = Pattern();
    ASSERT_TRUE(WriteAttributesPng(screen.Pixels(), screen.Palette(), Path("a.png")));
    std::vector<std::uint8_t> back;
    std::string error;
    ASSERT_TRUE(ReadAttributesPng(Path("a.png"), back, error)) << error;
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    EXPECT_TRUE(std::equal(back.begin(), back.end(), screen.Pixels()));

    // A 4-bit indexed file carrying the screen's palette, so that viewers show its colours.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, Path("a.png").c_str()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_EQ(image.colormap_entries, 16u);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    const std::size_t red = (300 * 640 + 12) * 3;  // attribute 12 at (12, 300)
    EXPECT_EQ(rgb[red], Level6To8(60));
    EXPECT_EQ(rgb[red + 1], Level6To8(10));
    EXPECT_EQ(rgb[red + 2], Level6To8(5));
}

TEST_F(PngFiles, ScreenPngShowsThePaletteColours) {
    const SoftwareScreen screen = Pattern();
    ASSERT_TRUE(WriteScreenPng(screen, Path("rgb.png")));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, Path("rgb.png").c_str()));
    image.format = PNG_FORMAT_ARGB;
    std::vector<std::uint32_t> argb(image.width * image.height);
    ASSERT_EQ(argb.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr));
    std::vector<std::uint32_t> expected(argb.size());
    screen.ConvertToArgb(expected.data(), kScreenWidth);
    // PNG_FORMAT_ARGB is bytes A, R, G, B in memory; compare per channel.
    for (std::size_t i : {std::size_t{0}, std::size_t{300 * 640 + 12}, argb.size() - 1}) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&argb[i]);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], (expected[i] >> 16) & 0xFF) << i;
        EXPECT_EQ(bytes[2], (expected[i] >> 8) & 0xFF) << i;
        EXPECT_EQ(bytes[3], expected[i] & 0xFF) << i;
    }
}

TEST_F(PngFiles, ReadingRefusesWhatIsNotAScreenImage) {
    const SoftwareScreen screen = Pattern();
    ASSERT_TRUE(WriteScreenPng(screen, Path("rgb.png")));  // not indexed
    {
        std::FILE* file = std::fopen(Path("text.png").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("not a picture", file);
        std::fclose(file);
    }
    {
        // Right kind, wrong size.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 8;
        image.height = 8;
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = 2;
        std::vector<png_byte> pixels(64, 1);
        const std::array<png_byte, 6> colormap = {0, 0, 0, 255, 255, 255};
        ASSERT_TRUE(png_image_write_to_file(&image, Path("small.png").c_str(), 0, pixels.data(), 0,
                                            colormap.data()));
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"absent.png", "cannot open"},
        {"text.png", "not a PNG"},
        {"rgb.png", "not a 640 x 480 indexed image"},
        {"small.png", "(8 x 8"},
    };
    for (const auto& [name, message] : cases) {
        std::vector<std::uint8_t> attributes;
        std::string error;
        EXPECT_FALSE(ReadAttributesPng(Path(name), attributes, error)) << name;
        EXPECT_NE(error.find(message), std::string::npos) << name << ": " << error;
    }
    EXPECT_FALSE(WriteScreenPng(screen, Path("no/such/folder/x.png")));
}

TEST_F(PngFiles, GoldenComparisonNamesTheFirstDifferenceAndWritesBothPictures) {
    SoftwareScreen screen = Pattern();
    const std::string golden = Path("golden/picture.png");
    const std::string output = Path("out");

    // Missing golden: fails, says how to create it, shows the actual picture.
    const auto missing = MatchesGoldenFile(screen, golden, output, false);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("TVQ_UPDATE_GOLDEN=1"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(output) / "picture.actual.png"));

    // Update mode (re)creates it, folders included, and passes; then it matches.
    EXPECT_TRUE(MatchesGoldenFile(screen, golden, output, true));
    EXPECT_TRUE(fs::exists(golden));
    EXPECT_TRUE(MatchesGoldenFile(screen, golden, output, false));

    // The palette is for viewing only: attributes alone decide.
    screen.SetPaletteEntry(3, MakePaletteColor(1, 1, 1));
    EXPECT_TRUE(MatchesGoldenFile(screen, golden, output, false));

    fs::remove(fs::path(output) / "picture.actual.png");
    screen.SetPixel(7, 250, 9);  // was 0
    screen.SetPixel(639, 479, 4);
    const auto differs = MatchesGoldenFile(screen, golden, output, false);
    EXPECT_FALSE(differs);
    const std::string message = differs.message();
    EXPECT_NE(message.find("in 2 pixel(s)"), std::string::npos) << message;
    EXPECT_NE(message.find("first at (7, 250): expected attribute 0, actual 9"), std::string::npos)
        << message;
    std::vector<std::uint8_t> actual;
    std::vector<std::uint8_t> expected;
    std::string error;
    ASSERT_TRUE(
        ReadAttributesPng((fs::path(output) / "picture.actual.png").string(), actual, error))
        << error;
    ASSERT_TRUE(
        ReadAttributesPng((fs::path(output) / "picture.expected.png").string(), expected, error))
        << error;
    EXPECT_EQ(actual[250 * 640 + 7], 9);
    EXPECT_EQ(expected[250 * 640 + 7], 0);
}

// A committed picture of the primitives together, so that any change in how they draw shows.
TEST(Golden, Primitives) {
    SoftwareScreen screen;
    screen.DrawBox(20, 20, 619, 459, ATTR_WHITE);
    for (int i = 0; i < 16; ++i) {
        screen.DrawLine(320, 240, 40 + i * 37, 40, i);
        screen.DrawLine(320, 240, 40 + i * 37, 440, 15 - i);
    }
    screen.DrawLine(40, 60, 40, 420, 9);
    screen.DrawLine(600, 420, 600, 60, 10);
    screen.FillBox(60, 200, 100, 280, ATTR_MIX);
    screen.FillBox(580, 280, 540, 200, ATTR_BLUE_BAR);
    screen.DrawBox(150, 300, 250, 400, ATTR_WHITE);
    screen.DrawLine(150, 300, 250, 400, ATTR_WHITE);
    screen.BorderFill(160, 390, ATTR_GREEN_BAR, ATTR_WHITE);
    EXPECT_TRUE(MatchesGolden(screen, "device_primitives"));
}

}  // namespace
}  // namespace tvq
