// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// PNG dumps and the golden-image comparison other areas' tests rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/machine/software_screen.h"
#include "device/png/png_file.h"
#include "support/golden.h"

namespace tvq {
namespace {

namespace fs = std::filesystem;

// A picture using every attribute, with neighbours that differ in each nibble of a byte.
SoftwareScreen Pattern() {
    SoftwareScreen screen;
    // Sixteen bars of 40 pixels fill the width of 640; bar 12 covers x 480 to 519.
    for (int a = 0; a < 16; ++a) screen.FillBox(a * 40, 0, a * 40 + 39, 239, a);
    // Neighbours differ along this row, so swapping the two pixels packed into one byte would
    // show. At x = 12 the attribute is 12, which a test below relies on.
    for (int x = 0; x < kScreenWidth; ++x) screen.SetPixel(x, 300, x % 16);
    screen.DrawBox(100, 320, 300, 460, 15);
    screen.DrawLine(101, 321, 299, 459, 12);
    screen.BorderFill(250, 330, 10, 15);
    screen.SetTextAttribute(14);
    screen.WriteText(25, 45, "Golden");
    // The changed entry shows whether a file carries the current palette or the default one, and
    // its three unequal levels reveal swapped channels.
    screen.SetPaletteEntry(12, MakePaletteColor(60, 10, 5));
    return screen;
}

class PngFiles : public ::testing::Test {
protected:
    // The folder starts out empty, which the tests for absent files and for a missing golden
    // depend on.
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
    // The size check above must come first, because this comparison reads as many screen pixels as
    // back holds.
    EXPECT_TRUE(std::equal(back.begin(), back.end(), screen.Pixels()));

    // A 4-bit indexed file carrying the screen's palette, so that viewers show its colours:
    // IHDR (bit depth 4, colour type 3) and then a PLTE of 16 colours, as the format lays out.
    std::ifstream in(Path("a.png"), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The offsets follow from the format: 8 bytes of signature, then the length, type, width and
    // height of IHDR at 4 bytes each put the bit depth at 24. IHDR ends at 32, so the next chunk
    // has its length in 33 to 36 and its type in 37 to 40.
    ASSERT_GT(bytes.size(), 41u);
    EXPECT_EQ(bytes[24], 4) << "bit depth";
    EXPECT_EQ(bytes[25], 3) << "colour type";
    EXPECT_EQ(std::string(bytes.begin() + 37, bytes.begin() + 41), "PLTE");
    // Chunk lengths are stored high byte first, so the last of the four bytes holds 48.
    EXPECT_EQ(bytes[36], 16 * 3) << "palette length";
    ArgbImage image;
    std::string readError;
    // Reading the same indexed file as colours goes through its palette, so the changed entry 12
    // has to come back.
    ASSERT_TRUE(ReadArgbPng(Path("a.png"), image, readError)) << readError;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    const std::uint32_t red = image.pixels[300 * 640 + 12];  // attribute 12 at (12, 300)
    EXPECT_EQ(red >> 24, 0xFFu);
    EXPECT_EQ((red >> 16) & 0xFF, Level6To8(60));
    EXPECT_EQ((red >> 8) & 0xFF, Level6To8(10));
    EXPECT_EQ(red & 0xFF, Level6To8(5));
}

TEST_F(PngFiles, ScreenPngShowsThePaletteColours) {
    const SoftwareScreen screen = Pattern();
    ASSERT_TRUE(WriteScreenPng(screen, Path("rgb.png")));
    ArgbImage image;
    std::string error;
    ASSERT_TRUE(ReadArgbPng(Path("rgb.png"), image, error)) << error;
    // The expected buffer takes its size from the image, so this must hold before ConvertToArgb
    // writes a full screen into it.
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    std::vector<std::uint32_t> expected(image.pixels.size());
    screen.ConvertToArgb(expected.data(), kScreenWidth);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The file's pixels must be fully opaque, so alpha is set to 0xFF here and only the colour
        // bits are taken from the conversion.
        ASSERT_EQ(image.pixels[i], 0xFF000000u | (expected[i] & 0xFFFFFF)) << i;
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
        const std::vector<std::uint8_t> pixels(64, 1);
        // Sixty-four pixels make the 8 x 8 picture; it is indexed like a screen image, so its size
        // is what must be refused.
        ASSERT_TRUE(WriteIndexedPng(pixels.data(), 8, 8, {0x000000, 0xFFFFFF}, Path("small.png")));
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"absent.png", "cannot open"},
        {"text.png", "not a PNG"},
        {"rgb.png", "not a 640 x 480 indexed image"},
        {"small.png", "(8 x 8"},
    };
    // Each file fails for a different reason, and the message must say which.
    for (const auto& [name, message] : cases) {
        std::vector<std::uint8_t> attributes;
        std::string error;
        EXPECT_FALSE(ReadAttributesPng(Path(name), attributes, error)) << name;
        EXPECT_NE(error.find(message), std::string::npos) << name << ": " << error;
    }
    // Writing a picture does not create missing folders; it reports failure.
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
    // The same comparison that failed before the golden existed must now pass.
    EXPECT_TRUE(MatchesGoldenFile(screen, golden, output, false));

    // The palette is for viewing only: attributes alone decide.
    screen.SetPaletteEntry(3, MakePaletteColor(1, 1, 1));
    EXPECT_TRUE(MatchesGoldenFile(screen, golden, output, false));

    // The missing-golden step left this picture behind. Removing it proves that the failing
    // comparison below writes a new one.
    fs::remove(fs::path(output) / "picture.actual.png");
    // Row 250 lies between the bars, which end at 239, and the striped row 300, so it is blank.
    // The second change is in the last pixel of the screen, which makes (7, 250) the first
    // difference in row order.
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
    // Pixels are stored row by row, so (7, 250) is at 250 * 640 + 7. The actual picture holds the
    // screen's attribute and the expected one the golden's.
    EXPECT_EQ(actual[250 * 640 + 7], 9);
    EXPECT_EQ(expected[250 * 640 + 7], 0);
}

// A committed picture of the primitives together, so that any change in how they draw shows.
TEST(Golden, Primitives) {
    SoftwareScreen screen;
    screen.DrawBox(20, 20, 619, 459, ATTR_WHITE);
    for (int i = 0; i < 16; ++i) {
        // The lines fan out from the centre to x = 40 through 595, upwards in attribute i and
        // downwards in 15 - i. Later lines cover earlier ones where they meet, so the drawing
        // order is part of the picture.
        screen.DrawLine(320, 240, 40 + i * 37, 40, i);
        screen.DrawLine(320, 240, 40 + i * 37, 440, 15 - i);
    }
    screen.DrawLine(40, 60, 40, 420, 9);
    screen.DrawLine(600, 420, 600, 60, 10);
    screen.FillBox(60, 200, 100, 280, ATTR_MIX);
    // The corners run from bottom right to top left, so the picture also covers reversed corners.
    screen.FillBox(580, 280, 540, 200, ATTR_BLUE_BAR);
    screen.DrawBox(150, 300, 250, 400, ATTR_WHITE);
    // This diagonal has the border's attribute and so divides the box. At x = 160 it passes y =
    // 310, which puts the seed (160, 390) below it; the fill must not cross to the upper part.
    screen.DrawLine(150, 300, 250, 400, ATTR_WHITE);
    screen.BorderFill(160, 390, ATTR_GREEN_BAR, ATTR_WHITE);
    EXPECT_TRUE(MatchesGolden(screen, "device_primitives"));
}

}  // namespace
}  // namespace tvq
