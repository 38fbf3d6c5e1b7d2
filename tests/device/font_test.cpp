// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The compiled-in code page 437 font, and the generator that compiles it.
#include "device/machine/font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "device/machine/software_screen.h"
#include "support/golden.h"

namespace tvq {
namespace {

using Glyph = std::array<std::uint8_t, 16>;

bool On(const Glyph& glyph, int x, int y) {
    return (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
}

// The pixels of one edge of the cell, as a bit pattern along that edge.
enum class Edge { kLeft, kRight, kTop, kBottom };
std::string EdgePattern(const Glyph& glyph, Edge edge) {
    std::string pattern;
    const bool vertical = edge == Edge::kLeft || edge == Edge::kRight;
    const int length = vertical ? 16 : 8;
    for (int i = 0; i < length; ++i) {
        bool on = false;
        switch (edge) {
            case Edge::kLeft:
                on = On(glyph, 0, i);
                break;
            case Edge::kRight:
                on = On(glyph, 7, i);
                break;
            case Edge::kTop:
                on = On(glyph, i, 0);
                break;
            case Edge::kBottom:
                on = On(glyph, i, 15);
                break;
        }
        pattern += on ? '#' : '.';
    }
    return pattern;
}

TEST(Font, BoxDrawingStrokesReachTheEdgesTheyPointTo) {
    constexpr unsigned char kHorizontal = 196;  // ─
    constexpr unsigned char kVertical = 179;    // │
    const Glyph& horizontal = kFont8x16[kHorizontal];
    const Glyph& vertical = kFont8x16[kVertical];
    // The joins every other single-line character must meet.
    const std::string across = EdgePattern(horizontal, Edge::kLeft);
    const std::string along = EdgePattern(vertical, Edge::kTop);
    ASSERT_NE(across.find('#'), std::string::npos);
    ASSERT_NE(along.find('#'), std::string::npos);
    ASSERT_EQ(EdgePattern(horizontal, Edge::kRight), across);
    ASSERT_EQ(EdgePattern(vertical, Edge::kBottom), along);

    struct Case {
        unsigned char code;
        const char* name;
        bool left, right, up, down;
    };
    const std::vector<Case> cases = {
        {196, "─", true, true, false, false}, {179, "│", false, false, true, true},
        {218, "┌", false, true, false, true}, {191, "┐", true, false, false, true},
        {192, "└", false, true, true, false}, {217, "┘", true, false, true, false},
        {195, "├", false, true, true, true},  {180, "┤", true, false, true, true},
        {194, "┬", true, true, false, true},  {193, "┴", true, true, true, false},
        {197, "┼", true, true, true, true},
    };
    const std::string none(16, '.');
    for (const Case& c : cases) {
        const Glyph& glyph = kFont8x16[c.code];
        EXPECT_EQ(EdgePattern(glyph, Edge::kLeft), c.left ? across : none) << c.name << " left";
        EXPECT_EQ(EdgePattern(glyph, Edge::kRight), c.right ? across : none) << c.name << " right";
        EXPECT_EQ(EdgePattern(glyph, Edge::kTop), c.up ? along : none.substr(0, 8))
            << c.name << " top";
        EXPECT_EQ(EdgePattern(glyph, Edge::kBottom), c.down ? along : none.substr(0, 8))
            << c.name << " bottom";
    }
}

// The background areas of a glyph that cannot reach the cell's border (4-connected).
int ClosedCounters(const Glyph& glyph) {
    std::array<std::array<int, 8>, 16> region{};  // 0 unvisited background, -1 ink, else area
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) region[y][x] = On(glyph, x, y) ? -1 : 0;
    }
    const auto flood = [&region](int x0, int y0, int mark) {
        std::vector<std::pair<int, int>> stack = {{x0, y0}};
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            if (x < 0 || x >= 8 || y < 0 || y >= 16 || region[y][x] != 0) continue;
            region[y][x] = mark;
            stack.insert(stack.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
        }
    };
    // Everything reachable from the border is open background.
    for (int x = 0; x < 8; ++x) flood(x, 0, 1), flood(x, 15, 1);
    for (int y = 0; y < 16; ++y) flood(0, y, 1), flood(7, y, 1);
    int counters = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (region[y][x] == 0) flood(x, y, 2 + counters++);
        }
    }
    return counters;
}

TEST(Font, LettersWithCountersHaveThemClosed) {
    const std::vector<std::pair<char, int>> cases = {{'A', 1}, {'B', 2}, {'D', 1}, {'O', 1},
                                                     {'R', 1}, {'8', 2}, {'0', 1}, {'C', 0}};
    for (const auto& [letter, counters] : cases) {
        EXPECT_EQ(ClosedCounters(kFont8x16[static_cast<unsigned char>(letter)]), counters)
            << "'" << letter << "'";
    }
}

TEST(Font, PrintableCharactersAreDistinctAndOnlySpaceIsBlank) {
    std::set<Glyph> seen;
    for (int code = 0x21; code <= 0x7E; ++code) {
        const Glyph& glyph = kFont8x16[static_cast<std::size_t>(code)];
        EXPECT_NE(glyph, Glyph{}) << "char " << code << " is blank";
        EXPECT_TRUE(seen.insert(glyph).second) << "char " << code << " repeats another glyph";
    }
    EXPECT_EQ(kFont8x16[0x20], Glyph{});
    EXPECT_EQ(kFont8x16[0x00], Glyph{});
    Glyph full;
    full.fill(0xFF);
    EXPECT_EQ(kFont8x16[0xDB], full);  // █ fills the whole cell
    // Lower-case descenders reach below the base line, capitals do not.
    EXPECT_NE(kFont8x16['g'][13] | kFont8x16['g'][14], 0);
    EXPECT_EQ(kFont8x16['E'][13] | kFont8x16['E'][14] | kFont8x16['E'][15], 0);
}

// A sheet of every character and a joined frame, for looking at: test-output/font_sheet.png.
TEST(Font, DumpsASheetForLooking) {
    SoftwareScreen screen;
    screen.SetTextAttribute(ATTR_TEXT);
    for (int code = 0; code < 256; ++code) {
        const std::string one(1, static_cast<char>(code));
        screen.WriteText(2 + code / 32 * 2, 2 + code % 32 * 2, one);
    }
    screen.SetTextAttribute(ATTR_WHITE);
    screen.WriteText(19, 2, "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF");
    screen.WriteText(20, 2,
                     "\xB3"
                     "ABD\xB3"
                     "ORg\xB3");
    screen.WriteText(21, 2, "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4");
    screen.WriteText(22, 2,
                     "\xB3"
                     "123\xB3"
                     "xyz\xB3");
    screen.WriteText(23, 2, "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9");
    screen.WriteText(19, 14, "The quick brown fox jumps over the lazy dog. 0123456789");
    screen.WriteText(20, 14, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! ()[]{}<>/\\|");
    EXPECT_NE(DumpScreen(screen, "font_sheet"), "");
}

// ---------------------------------------------------------------------------------------------
// The generator

class FontGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(TestOutputDir()) / "fontgen" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    // A PSF 1 font of 256 glyphs whose glyph n is n in every row, so that the glyph chosen for
    // each character can be recognised: ASCII on glyphs 0..127, box drawing from 128.
    struct Font {
        std::vector<std::uint8_t> header = {0x36, 0x04, 0x02, 16};
        std::vector<std::vector<std::uint16_t>> unicode;  // per glyph
    };
    static Font AsciiFont() {
        Font font;
        font.unicode.resize(256);
        for (int n = 0; n < 128; ++n) font.unicode[n] = {static_cast<std::uint16_t>(n)};
        // The box-drawing characters the program needs, on glyphs 128..
        const std::vector<std::uint16_t> box = {
            0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D,
            0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E,
            0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
            0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C};
        for (std::size_t i = 0; i < box.size(); ++i) font.unicode[128 + i] = {box[i]};
        return font;
    }

    std::string Write(const Font& font, const std::string& name) const {
        std::vector<std::uint8_t> bytes = font.header;
        const std::size_t glyphs = (font.header.size() > 2 && (font.header[2] & 1)) ? 512 : 256;
        for (std::size_t n = 0; n < glyphs; ++n) {
            for (int row = 0; row < 16; ++row) bytes.push_back(static_cast<std::uint8_t>(n));
        }
        for (const auto& list : font.unicode) {
            for (std::uint16_t value : list) {
                bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>(value >> 8));
            }
            bytes.push_back(0xFF);
            bytes.push_back(0xFF);
        }
        const std::string path = (dir_ / name).string();
        gzFile file = gzopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(file);
        return path;
    }

    struct Run {
        int status = 0;
        std::string output;  // the generated source
        std::string errors;  // standard error
    };
    Run Generate(const std::string& input, const std::string& options = "") const {
        const std::string out = (dir_ / "font.cpp").string();
        const std::string err = (dir_ / "stderr.txt").string();
        const std::string command = std::string("'") + TVQ_FONTGEN_PATH + "' " + options + " '" +
                                    input + "' '" + out + "' 2>'" + err + "'";
        Run run;
        run.status = std::system(command.c_str());
        run.output = Slurp(out);
        run.errors = Slurp(err);
        return run;
    }

    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir_;
};

TEST_F(FontGenerator, MapsCharactersThroughTheUnicodeTable) {
    const Run run = Generate(Write(AsciiFont(), "ascii.psf.gz"));
    ASSERT_EQ(run.status, 0) << run.errors;
    // 'A' is glyph 0x41 (rows of 0x41); ─ (196) is glyph 128 + 17; 0 stays blank; é is absent.
    EXPECT_NE(run.output.find("{{0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, "
                              "0x41, 0x41, 0x41, 0x41, 0x41, 0x41}},  // 65\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("{{0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, "
                              "0x91, 0x91, 0x91, 0x91, 0x91, 0x91}},  // 196\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
                              "0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 130\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("kFont8x16"), std::string::npos);
}

// A build says nothing about a font it can use; asked, it names the glyphs drawn blank.
TEST_F(FontGenerator, NamesOptionalGapsOnlyWhenAsked) {
    const std::string input = Write(AsciiFont(), "ascii.psf.gz");
    const Run quiet = Generate(input);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.errors, "");
    const Run verbose = Generate(input, "--verbose");
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.errors.find("blank glyphs for"), std::string::npos) << verbose.errors;
    EXPECT_NE(verbose.errors.find("130 (U+00E9)"), std::string::npos) << verbose.errors;
    EXPECT_EQ(verbose.output, quiet.output);
}

TEST_F(FontGenerator, RefusesFontsThatCannotServeTheProgram) {
    struct Case {
        const char* name;
        Font font;
        const char* message;
    };
    std::vector<Case> cases;
    {
        Font font = AsciiFont();
        font.unicode['Q'] = {0x00E9};  // Q missing
        cases.push_back({"a printable character missing", font, "81 (U+0051)"});
    }
    {
        Font font = AsciiFont();
        font.unicode[128 + 17] = {0x2501};  // ─ missing
        cases.push_back({"a box-drawing character missing", font, "196 (U+2500)"});
    }
    {
        Font font = AsciiFont();
        font.unicode['Z'] = {0xFFFE, 'Z', 0x0301};  // only inside a sequence
        cases.push_back({"a character only in a sequence", font, "90 (U+005A)"});
    }
    {
        Font font = AsciiFont();
        font.header[0] = 0x72;
        cases.push_back({"not a PSF 1 file", font, "not a PSF 1 font"});
    }
    {
        Font font = AsciiFont();
        font.header[3] = 8;
        cases.push_back({"8-row glyphs", font, "not 8 x 16"});
    }
    {
        Font font = AsciiFont();
        font.header[2] = 0;
        font.unicode.clear();
        cases.push_back({"no Unicode table", font, "no Unicode table"});
    }
    {
        Font font = AsciiFont();
        font.unicode.resize(100);
        cases.push_back({"truncated table", font, "truncated"});
    }
    for (const Case& c : cases) {
        const Run run = Generate(Write(c.font, "bad.psf.gz"));
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_EQ(run.output, "") << c.name << ": no output on failure";
    }
    const Run missing = Generate((dir_ / "absent.psf.gz").string());
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.errors.find("cannot read"), std::string::npos) << missing.errors;
}

}  // namespace
}  // namespace tvq
