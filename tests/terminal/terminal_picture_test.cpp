// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The picture in a terminal: sixel and kitty graphics output read back onto a canvas shows
// the start-up picture exactly (as the golden file has it), and the changes after keys sent
// as small pieces rebuild every frame.

#include "device/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "device/machine/frame_scaler.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "device/mouse_interrupt.h"
#include "device/png/png_file.h"
#include "device/testing/simulated_machine.h"
#include "support/golden.h"
#include "terminal/terminal_canvas.h"

namespace tvq {
namespace {

using testing::TerminalCanvas;

// Named because the tests compare keys with it: only Up steps are held to the limit of half the
// whole picture's bytes, while "g" and "r" may change more of the screen.
const std::string kUp("Up");

// The program on the machine as shipped, on simulated time, without a mouse.
class Machine {
public:
    Machine() { program_.StartUpBeforeMainLoop(); }
    // Queues one key and runs one main loop pass, so the next Frame() shows the program's state
    // after exactly that pass.
    void Type(const std::string& key) {
        screen_.QueueKey(key);
        program_.MainLoopPass();
    }
    // Converts the screen as it stands now into a buffer of its own, so a frame taken earlier
    // keeps its pixels when later keys change the screen.
    std::vector<std::uint32_t> Frame() const {
        std::vector<std::uint32_t> frame(kScreenWidth * kScreenHeight);
        screen_.Screen().ConvertToArgb(frame.data(), kScreenWidth);
        return frame;
    }
    const SimulatedMachine& Screen() const { return screen_; }

private:
    SimulatedMachine screen_;
    NoMouseDriver noMouse_;
    // Built from screen_ and noMouse_, so it must stay declared after them: members are
    // constructed in declaration order, and the constructor body then starts the program on
    // devices that already exist.
    Program program_{screen_, noMouse_};
};

// A terminal's pixel area and text cells.
struct Terminal {
    const char* name;
    int width;
    int height;
    int cellWidth;
    int cellHeight;
};

// What the host draws: the picture at FitPicture's place in the terminal's pixel area.
struct HostFrame {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    PixelRect place{};
    // Borrows `pixels` without copying, so the view must not outlive this HostFrame or a resize of
    // the vector. The last value is the row stride counted in pixels, while DrawPicture below
    // takes its pitch in bytes (width * 4).
    TerminalFrame View() const { return {pixels.data(), width, height, width}; }
};

HostFrame Draw(const std::vector<std::uint32_t>& screen, const Terminal& terminal) {
    HostFrame frame;
    frame.width = terminal.width;
    frame.height = terminal.height;
    // New elements are zero, which gives any pixel the drawing leaves alone a known value. The
    // cast makes the product a size_t rather than an int.
    frame.pixels.resize(static_cast<std::size_t>(terminal.width) * terminal.height);
    frame.place = FitPicture(terminal.width, terminal.height);
    DrawPicture(screen.data(), frame.pixels.data(), terminal.width, terminal.height,
                terminal.width * 4, frame.place);
    return frame;
}

// Sends each channel through the percentage that sixel carries and back to 8 bits, and drops the
// alpha. 0x55, for example, goes out as 33 percent and comes back within 1 of 85. Comparing with
// the unconverted frame would report these rounding steps as errors.
std::uint32_t AsSixelShowsIt(std::uint32_t argb) {
    // Filled once, on the first call: ShowsFrame asks for every pixel of a frame, and there are
    // only 256 possible channel values.
    static const std::vector<std::uint32_t> shown = [] {
        std::vector<std::uint32_t> table(256);
        for (int v = 0; v < 256; ++v) {
            table[static_cast<std::size_t>(v)] =
                static_cast<std::uint32_t>(SixelPercentTo8(SixelPercent(v)));
        }
        return table;
    }();
    return (shown[(argb >> 16) & 0xFF] << 16) | (shown[(argb >> 8) & 0xFF] << 8) |
           shown[argb & 0xFF];
}

// The canvas shows the frame inside its place (as sixel colours show it, for sixel), and
// outside it at most the frame's own black.
::testing::AssertionResult ShowsFrame(const TerminalCanvas& canvas, const HostFrame& frame,
                                      bool sixel) {
    // Compared as whole 32-bit values against colours without alpha, so a painted canvas pixel
    // must have its top byte clear to match.
    const std::vector<std::uint32_t> shown = canvas.Pixels();
    const PixelRect& p = frame.place;
    long wrong = 0;
    std::string first;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * frame.width + x;
            const std::uint32_t want =
                sixel ? AsSixelShowsIt(frame.pixels[at]) : frame.pixels[at] & 0xFFFFFFu;
            // Half open on the right and bottom: a place at x = 8 with w = 640 covers columns 8 to
            // 647.
            const bool inside = x >= p.x && y >= p.y && x < p.x + p.w && y < p.y + p.h;
            const bool ok =
                shown[at] == want || (!inside && shown[at] == TerminalCanvas::kUnpainted);
            if (ok) continue;
            // The post-increment lets only the first mismatch be formatted; the later ones are
            // still counted, so the failure tells one stray pixel from a picture that is wrong
            // throughout.
            if (wrong++ == 0) {
                char text[128];
                std::snprintf(text, sizeof text, "(%d, %d): shows %08X, frame %06X", x, y,
                              shown[at], want);
                first = text;
            }
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels wrong, first at " << first;
}

// The golden start-up picture's attributes through `palette`, compared with the picture shown
// at `place` (scale 1): each pixel within 1 of its colour in every channel (sixel's
// percentages), exactly for kitty.
::testing::AssertionResult ShowsGoldenPicture(const std::vector<std::uint32_t>& shown, int width,
                                              const PixelRect& place, const SoftwareScreen& palette,
                                              bool sixel) {
    // One palette attribute per pixel, row after row, rather than colours. The colours come from
    // the running machine's palette, so this checks the picture independently of the frame that
    // was encoded.
    std::vector<std::uint8_t> golden;
    std::string error;
    if (!ReadAttributesPng(std::string(TVQ_SOURCE_DIR) + "/tests/golden/startup_screen.png", golden,
                           error)) {
        return ::testing::AssertionFailure() << error;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // Maps golden pixels one to one onto the canvas, offset by the place. That holds only
            // when the place is exactly the screen's size, which the caller checks first; `width`
            // is the canvas's row length, not the picture's.
            const std::uint32_t c =
                shown[static_cast<std::size_t>(place.y + y) * width + place.x + x];
            const int attribute = golden[static_cast<std::size_t>(y) * kScreenWidth + x];
            const std::uint32_t want = PaletteColorToArgb(palette.PaletteEntry(attribute));
            for (const int shift : {16, 8, 0}) {
                const int d = static_cast<int>((c >> shift) & 0xFF) -
                              static_cast<int>((want >> shift) & 0xFF);
                // A sixel channel of 84 against 85 gives d = -1 and passes; the same difference
                // fails for kitty, which carries the 8-bit values themselves.
                if (d < -1 || d > 1 || (!sixel && d != 0)) {
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") shows " << std::hex << c
                           << ", the golden picture's attribute " << std::dec << attribute << " is "
                           << std::hex << want;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(SixelColourTest, EveryLevelLandsOnTheNearestPercentageWithinOneOfExactEitherWay) {
    for (int level = 0; level < 64; ++level) {
        const int value = Level6To8(level);
        const int percent = SixelPercent(value);
        const int shown = SixelPercentTo8(percent);
        EXPECT_LE(std::abs(shown - value), 1) << "level " << level;
        EXPECT_LE(std::abs(SixelPercentTo8Through16Bits(percent) - value), 1) << "level " << level;
        // Tries all 101 percentages instead of trusting a rounding formula: none may land nearer
        // to the value than the one SixelPercent chose.
        for (int p = 0; p <= 100; ++p) {
            const int error = std::abs(SixelPercentTo8(p) - value);
            EXPECT_GE(error, std::abs(shown - value))
                << "level " << level << ": " << p << "% lands nearer than " << percent << "%";
            // Two percentages can be equally near by the direct conversion. Among those the chosen
            // one must also be the nearest through 16 bits, so the tie is settled in favour of
            // terminals that convert that way.
            if (error == std::abs(shown - value)) {
                EXPECT_GE(std::abs(SixelPercentTo8Through16Bits(p) - value),
                          std::abs(SixelPercentTo8Through16Bits(percent) - value))
                    << "level " << level << ": " << p << "% lands nearer through 16 bits";
            }
        }
    }
    // The palette levels are not enough: scaling below 1 averages neighbouring pixels, so a
    // channel can take values between them.
    for (int value = 0; value < 256; ++value) {
        EXPECT_LE(std::abs(SixelPercentTo8(SixelPercent(value)) - value), 1) << value;
        EXPECT_LE(std::abs(SixelPercentTo8Through16Bits(SixelPercent(value)) - value), 1) << value;
    }
}

TEST(PictureFrameHeightTest, SixelLeavesOutTheLastTextRow) {
    // 507 / 13 is exactly 39 rows; sixel gives one up and keeps 38, or 494 pixels, while kitty
    // below uses all 39.
    EXPECT_EQ(PictureFrameHeight(TerminalGraphics::kSixel, 507, 13), 38 * 13);
    EXPECT_EQ(PictureFrameHeight(TerminalGraphics::kKitty, 507, 13), 39 * 13);
    EXPECT_EQ(PictureFrameHeight(TerminalGraphics::kSixel, 510, 13), 38 * 13);  // padding below
    // No whole row fits in 10 pixels, so taking one away must stop at 0 and not give -13.
    EXPECT_EQ(PictureFrameHeight(TerminalGraphics::kSixel, 10, 13), 0);
    // A cell height of 0 must give 0, not a division by zero.
    EXPECT_EQ(PictureFrameHeight(TerminalGraphics::kKitty, 0, 0), 0);
}

struct PictureCase {
    TerminalGraphics graphics;
    Terminal terminal;
};

// Gives names such as "SixelScale1". GoogleTest accepts only letters, digits and underscores here
// and needs each name to be unique, so the terminals' names must keep to that.
std::string CaseName(const ::testing::TestParamInfo<PictureCase>& info) {
    return std::string(info.param.graphics == TerminalGraphics::kSixel ? "Sixel" : "Kitty") +
           info.param.terminal.name;
}

// A failing case names itself, not its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << (c.graphics == TerminalGraphics::kSixel ? "sixel, " : "kitty, ") << c.terminal.name;
}

const Terminal kScale1{"Scale1", 656, 496, 8, 16};           // at (8, 8): not on a cell's corner
// 968 is 64 rows of 15 and 8 pixels over, so the terminal's height is not a whole number of cells.
const Terminal kScale2{"Scale2", 1288, 968, 7, 15};          // odd cells
const Terminal kFractional{"Fractional", 1000, 700, 9, 18};  // 932 x 699 at (34, 0)
// 100 x 39 cells of 6 x 13: averaged, so far more colours than a sixel picture's 16 registers.
const Terminal kBelowScaleOne{"BelowScaleOne", 600, 507, 6, 13};

class TerminalPictureTest : public ::testing::TestWithParam<PictureCase> {
protected:
    bool Sixel() const { return GetParam().graphics == TerminalGraphics::kSixel; }
    TerminalPicture MakePicture() const {
        TerminalPictureOptions options;
        options.graphics = GetParam().graphics;
        options.cellWidth_px = GetParam().terminal.cellWidth;
        options.cellHeight_px = GetParam().terminal.cellHeight;
        return TerminalPicture(options);
    }
    // Takes the same cell size as MakePicture. Cursor positions are given in cells, so a canvas
    // with other cells would put the same bytes at other pixels.
    TerminalCanvas MakeCanvas() const {
        const Terminal& t = GetParam().terminal;
        return TerminalCanvas(t.width, t.height, t.cellWidth, t.cellHeight);
    }
};

TEST_P(TerminalPictureTest, StartUpPictureReadsBackAsTheFrame) {
    Machine machine;
    // Checked before anything is encoded, so that a program drawing the wrong picture is not
    // mistaken for a fault in the terminal output.
    ASSERT_TRUE(MatchesGolden(machine.Screen(), "startup_screen"));
    const HostFrame frame = Draw(machine.Frame(), GetParam().terminal);
    TerminalPicture picture = MakePicture();
    const std::string bytes = picture.Update(frame.View(), frame.place);
    // A new TerminalPicture has no earlier frame to compare with, so its first update has to be
    // the whole picture.
    EXPECT_TRUE(picture.LastUpdate().whole);
    TerminalCanvas canvas = MakeCanvas();
    ASSERT_TRUE(canvas.Apply(bytes)) << canvas.Error();
    EXPECT_TRUE(ShowsFrame(canvas, frame, Sixel()));
    // Holds where the picture is shown at scale 1. At other sizes a golden pixel has no single
    // canvas pixel of its own, and ShowsFrame alone does the checking.
    if (frame.place.w == kScreenWidth && frame.place.h == kScreenHeight) {
        EXPECT_TRUE(ShowsGoldenPicture(canvas.Pixels(), frame.width, frame.place,
                                       machine.Screen().Screen(), Sixel()));
    }
    // Nothing changed: nothing to send.
    EXPECT_EQ(picture.Update(frame.View(), frame.place), "");
}

TEST_P(TerminalPictureTest, ChangesAfterKeysAreSmallPiecesThatRebuildEveryFrame) {
    Machine machine;
    const Terminal& terminal = GetParam().terminal;
    TerminalPicture picture = MakePicture();
    TerminalCanvas canvas = MakeCanvas();
    HostFrame frame = Draw(machine.Frame(), terminal);
    // Kept as the yardstick for the Up steps below.
    const std::string whole = picture.Update(frame.View(), frame.place);
    ASSERT_TRUE(canvas.Apply(whole)) << canvas.Error();
    for (const std::string& key : {std::string("g"), kUp, kUp, kUp, std::string("r"), kUp}) {
        machine.Type(key);
        frame = Draw(machine.Frame(), terminal);
        const std::string bytes = picture.Update(frame.View(), frame.place);
        EXPECT_FALSE(picture.LastUpdate().whole);
        // The canvas is never cleared between steps, so a change that an update missed stays
        // visible as an old pixel and fails the comparison on the next line.
        ASSERT_TRUE(canvas.Apply(bytes)) << canvas.Error();
        ASSERT_TRUE(ShowsFrame(canvas, frame, Sixel())) << "after key " << key;
        if (key == kUp) {
            EXPECT_GT(bytes.size(), 0u);
            // Less than half of the whole picture's bytes, for each single Up step.
            EXPECT_LT(bytes.size() * 2, whole.size()) << "an Up step is not a small change";
        }
    }
    // The driver's arrow appears, moves, and the picture follows.
    std::vector<std::uint32_t> screen = machine.Frame();
    for (const ScreenPoint at :
         {ScreenPoint{320, 240}, ScreenPoint{100, 300}, ScreenPoint{633, 470}}) {
        // Starts from the bare screen each time, so an update must both draw the arrow at its new
        // point and restore what the last one covered. At (633, 470) only 7 columns and 10 rows
        // remain before the screen's edge.
        std::vector<std::uint32_t> withArrow = screen;
        CompositePointer(withArrow.data(), kScreenWidth, kScreenHeight, kScreenWidth, at.x, at.y);
        frame = Draw(withArrow, terminal);
        ASSERT_TRUE(canvas.Apply(picture.Update(frame.View(), frame.place))) << canvas.Error();
        ASSERT_TRUE(ShowsFrame(canvas, frame, Sixel())) << "arrow at " << at.x << ", " << at.y;
    }
    if (!Sixel()) {
        // By now there have been ten updates: the first picture, six keys and three arrows. Images
        // that later ones replace must be deleted, or the count would grow with every step.
        EXPECT_LE(canvas.KittyImageCount(), 12) << "kitty images pile up";
    }
}

TEST_P(TerminalPictureTest, InvalidateAndANewPlaceSendTheWholePictureAgain) {
    Machine machine;
    const HostFrame frame = Draw(machine.Frame(), GetParam().terminal);
    TerminalPicture picture = MakePicture();
    // These bytes are dropped on purpose. The canvas made below has never seen them, so only a
    // complete second picture can pass, although the frame itself has not changed.
    picture.Update(frame.View(), frame.place);
    picture.Invalidate();
    TerminalCanvas canvas = MakeCanvas();
    ASSERT_TRUE(canvas.Apply(picture.Update(frame.View(), frame.place))) << canvas.Error();
    EXPECT_TRUE(picture.LastUpdate().whole);
    EXPECT_TRUE(ShowsFrame(canvas, frame, Sixel()));

    // A smaller terminal: a new frame size and place.
    const Terminal& t = GetParam().terminal;
    // Four columns and two rows less: 656 x 496 with cells of 8 x 16 becomes 624 x 464.
    const Terminal smaller{"Smaller", t.width - 4 * t.cellWidth, t.height - 2 * t.cellHeight,
                           t.cellWidth, t.cellHeight};
    const HostFrame resized = Draw(machine.Frame(), smaller);
    TerminalCanvas fresh(smaller.width, smaller.height, smaller.cellWidth, smaller.cellHeight);
    // The same picture object gets the new size without Invalidate(), so it has to notice the
    // change by itself. The fresh canvas would show any part that was left out.
    ASSERT_TRUE(fresh.Apply(picture.Update(resized.View(), resized.place))) << fresh.Error();
    EXPECT_TRUE(picture.LastUpdate().whole);
    EXPECT_TRUE(ShowsFrame(fresh, resized, Sixel()));
}

// Both encodings on each of the four terminals. GoogleTest builds a new fixture for every case,
// and each test makes its own picture and canvas, so no state passes between them.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPictureTest,
                         ::testing::Values(PictureCase{TerminalGraphics::kSixel, kScale1},
                                           PictureCase{TerminalGraphics::kSixel, kScale2},
                                           PictureCase{TerminalGraphics::kSixel, kFractional},
                                           PictureCase{TerminalGraphics::kSixel, kBelowScaleOne},
                                           PictureCase{TerminalGraphics::kKitty, kScale1},
                                           PictureCase{TerminalGraphics::kKitty, kScale2},
                                           PictureCase{TerminalGraphics::kKitty, kFractional},
                                           PictureCase{TerminalGraphics::kKitty, kBelowScaleOne}),
                         CaseName);

// A frame of `width` x `height` with the colour of each pixel from `colour`.
template <typename F>
HostFrame Synthetic(int width, int height, F colour) {
    HostFrame frame;
    frame.width = width;
    frame.height = height;
    frame.place = {0, 0, width, height};
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | colour(x, y);
        }
    }
    return frame;
}

TEST(SixelTest, APictureOfOneColourIsOneRegisterAndOneRunABand) {
    const HostFrame frame = Synthetic(100, 12, [](int, int) { return 0x5555FFu; });
    std::string out;
    AppendSixel(out, frame.View(), {0, 0, 100, 12}, 16, "");
    // Twelve rows are two bands of six, parted by "-". In each, "~" sets all six pixels of a
    // column and "!100" repeats it across the width. The register is defined once: 0x55 is 33
    // percent and 0xFF is 100.
    EXPECT_EQ(out, "\x1bP0;1;0q\"1;1;100;12#0;2;33;33;100#0!100~-#0!100~\x1b\\");
}

TEST(SixelTest, MoreColoursThanRegistersGoAsSeveralPicturesAtOnePlace) {
    // 40 colours in stripes, and a short last band.
    const HostFrame frame = Synthetic(80, 23, [](int x, int y) {
        // The factor runs from 0 to 39, so the largest channel is 39 * 6 = 234 and nothing carries
        // into the next one. The 23 rows make three full bands and one of five rows.
        return static_cast<std::uint32_t>(((x + y) % 40) * 0x060402u);
    });
    for (const int registers : {16, 40, 256}) {
        // Each picture after the cursor again: the terminal leaves it below the last.
        std::string out;
        AppendSixel(out, frame.View(), frame.place, registers, "\x1b[1;1H");
        TerminalCanvas canvas(80, 23, 8, 16);
        ASSERT_TRUE(canvas.Apply(out)) << canvas.Error();
        // Rounded up: 16 registers need (40 + 15) / 16 = 3 pictures, while 40 and 256 need one
        // each.
        EXPECT_EQ(canvas.SixelPictureCount(), (40 + registers - 1) / registers);
        EXPECT_TRUE(ShowsFrame(canvas, frame, true)) << registers << " registers";
    }
}

TEST(KittyGraphicsTest, ALargePictureGoesInChunksThatEachDecode) {
    // The fixed seed gives the same pixels on every run. Random pixels hardly compress, so the
    // picture stays too large for one chunk with compression on as well.
    std::mt19937 random(7);
    const HostFrame frame = Synthetic(97, 61, [&](int, int) { return random() & 0xFFFFFFu; });
    for (const bool compress : {false, true}) {
        std::string out = "\x1b[1;1H";
        KittyPlacement placement;
        placement.id = 5;
        placement.compress = compress;
        AppendKittyImage(out, frame.View(), frame.place, placement);
        TerminalCanvas canvas(97, 61, 8, 16);
        ASSERT_TRUE(canvas.Apply(out)) << canvas.Error();
        EXPECT_TRUE(ShowsFrame(canvas, frame, false));
        // The compression key must appear only when it was asked for and is available; otherwise
        // the pixels go raw and must still decode.
        EXPECT_EQ(out.find("o=z") != std::string::npos, compress && KittyCompressionAvailable());
        // In the kitty protocol m=0 marks the last chunk of a transfer sent in several.
        EXPECT_NE(out.find("m=0"), std::string::npos) << "not chunked";
    }
}

TEST(KittyGraphicsTest, ManyScatteredChangesNeverKeepMoreThanTheMostPieces) {
    TerminalPictureOptions options;
    options.graphics = TerminalGraphics::kKitty;
    TerminalPicture picture(options);
    HostFrame frame = Synthetic(640, 480, [](int, int) { return 0x102030u; });
    TerminalCanvas canvas(640, 480, 8, 16);
    ASSERT_TRUE(canvas.Apply(picture.Update(frame.View(), frame.place)));
    bool wholeAgain = false;
    for (int step = 0; step < 3 * TerminalPicture::kKittyMostPieces; ++step) {
        // One pixel a step, each in a tile of its own: no piece covers another.
        const int x = (step % 20) * 32 + 3;
        // Step 21 changes (35, 45). Twenty points a row, 40 pixels apart downwards, give 12 rows
        // in 480 pixels, or 240 steps. The loop therefore stays inside the frame only while
        // kKittyMostPieces is at most 80.
        const int y = (step / 20) * 40 + 5;
        // Flips the colour bits and leaves the alpha alone. No point comes twice, so each step is
        // a real change.
        frame.pixels[static_cast<std::size_t>(y) * 640 + x] ^= 0xFFFFFFu;
        ASSERT_TRUE(canvas.Apply(picture.Update(frame.View(), frame.place))) << canvas.Error();
        // Remembers whether any step fell back to a whole picture; the first update, before the
        // loop, does not count.
        wholeAgain = wholeAgain || picture.LastUpdate().whole;
        ASSERT_LE(canvas.KittyImageCount(), TerminalPicture::kKittyMostPieces + 2);
    }
    EXPECT_TRUE(wholeAgain);
    EXPECT_TRUE(ShowsFrame(canvas, frame, false));
    // Clear() only returns the bytes; the images go when the terminal reads them.
    const std::string clear = picture.Clear();
    ASSERT_TRUE(canvas.Apply(clear));
    EXPECT_EQ(canvas.KittyImageCount(), 0);
}

struct RegionCase {
    const char* name;
    std::vector<ScreenPoint> changed;
    PixelRect area;
    // When true, a region's left and top edges move back to the start of their tile; the right and
    // bottom edges stay at the last changed pixel.
    bool alignStart;
    std::vector<PixelRect> expected;
};

TEST(ChangedRegionsTest, ChangedTilesBecomeAFewRectangles) {
    // With tiles of 8 x 16, pixel (13, 37) lies in the tile that starts at (8, 32), so the aligned
    // region is 13 - 8 + 1 = 6 wide and 37 - 32 + 1 = 6 high. (17, 50) is in the tile diagonally
    // next to it, and the two merge into columns 13 to 17 and rows 37 to 50: 5 x 14.
    const std::vector<RegionCase> cases = {
        {"Nothing", {}, {0, 0, 200, 100}, true, {}},
        {"OnePixelAligned", {{13, 37}}, {0, 0, 200, 100}, true, {{8, 32, 6, 6}}},
        {"OnePixelExact", {{13, 37}}, {0, 0, 200, 100}, false, {{13, 37, 1, 1}}},
        {"NeighboursMerge", {{13, 37}, {17, 50}}, {0, 0, 200, 100}, false, {{13, 37, 5, 14}}},
        {"FarApartStayApart",
         {{1, 1}, {190, 90}},
         {0, 0, 200, 100},
         false,
         {{1, 1, 1, 1}, {190, 90, 1, 1}}},
        {"OutsideTheAreaIgnored",
         {{1, 1}, {150, 50}},
         {100, 0, 100, 100},
         false,
         {{150, 50, 1, 1}}},
    };
    for (const RegionCase& c : cases) {
        const HostFrame before = Synthetic(200, 100, [](int, int) { return 0u; });
        HostFrame after = before;
        for (const ScreenPoint p : c.changed)
            after.pixels[static_cast<std::size_t>(p.y) * 200 + p.x] = 1;
        const std::vector<PixelRect> regions =
            ChangedRegions(before.View(), after.View(), c.area, 8, 16, c.alignStart);
        ASSERT_EQ(regions.size(), c.expected.size()) << c.name;
        // Compared by index, so the order of the regions counts as well as their edges.
        for (std::size_t i = 0; i < regions.size(); ++i) {
            EXPECT_EQ(regions[i].x, c.expected[i].x) << c.name;
            EXPECT_EQ(regions[i].y, c.expected[i].y) << c.name;
            EXPECT_EQ(regions[i].w, c.expected[i].w) << c.name;
            EXPECT_EQ(regions[i].h, c.expected[i].h) << c.name;
        }
    }
}

TEST(ChangedRegionsTest, ChangesAllOverBecomeOneRectangleAtOnce) {
    const HostFrame before = Synthetic(1920, 1088, [](int, int) { return 0u; });
    HostFrame after = before;
    // One pixel in every other tile, as a checkerboard: 8,000 groups.
    for (int ty = 0; ty < 1088 / 16; ++ty) {
        // Starting at 0 on even rows and 1 on odd ones leaves changed tiles touching only at their
        // corners: 68 rows of 120.
        for (int tx = (ty % 2); tx < 1920 / 8; tx += 2) {
            after.pixels[static_cast<std::size_t>(ty * 16 + 3) * 1920 + tx * 8 + 1] = 1;
        }
    }
    const std::vector<PixelRect> regions =
        ChangedRegions(before.View(), after.View(), after.place, 8, 16, true);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].x, 0);
    EXPECT_EQ(regions[0].y, 0);
    // The rightmost change is in tile 239, at x = 239 * 8 + 1 = 1913, so the width from 0 is 1914.
    // The lowest is at y = 67 * 16 + 3 = 1075, which gives a height of 1076.
    EXPECT_EQ(regions[0].w, 1920 - 8 + 2);
    EXPECT_EQ(regions[0].h, 1088 - 16 + 4);
}

// The bytes the terminal host writes for the start-up picture and for each step after it, as
// docs/performance.md gives them: run this test alone to read them.
TEST(TerminalPictureBytesTest, StartUpAndEachUpStep) {
    struct Encoding {
        const char* name;
        TerminalGraphics graphics;
        bool compress;
    };
    for (const Encoding& encoding : {Encoding{"sixel", TerminalGraphics::kSixel, false},
                                     Encoding{"kitty (o=z)", TerminalGraphics::kKitty, true},
                                     Encoding{"kitty (raw)", TerminalGraphics::kKitty, false}}) {
        for (const int scale : {1, 2}) {
            // A new machine for each encoding and scale, so all of them measure the same start-up
            // picture and the same steps.
            Machine machine;
            // Exactly the picture's size at this scale, so no border adds to the counts.
            const Terminal terminal{"", 640 * scale, 480 * scale, 8, 16};
            TerminalPictureOptions options;
            options.graphics = encoding.graphics;
            options.kittyCompress = encoding.compress;
            // Without compression support this line would only repeat the raw figures under the
            // wrong name.
            if (encoding.compress && !KittyCompressionAvailable()) continue;
            TerminalPicture picture(options);
            HostFrame frame = Draw(machine.Frame(), terminal);
            std::string line = std::string(encoding.name) + " scale " + std::to_string(scale) +
                               ": start-up " +
                               std::to_string(picture.Update(frame.View(), frame.place).size());
            for (const std::string& key : {std::string("g"), kUp, kUp, kUp}) {
                machine.Type(key);
                frame = Draw(machine.Frame(), terminal);
                const std::string bytes = picture.Update(frame.View(), frame.place);
                line += (key == kUp ? ", Up " : ", G ") + std::to_string(bytes.size()) + " (" +
                        std::to_string(picture.LastUpdate().pieces.size()) + " pieces)";
            }
            // The figures are printed, not compared with limits; the limit on an Up step is in the
            // key test above.
            std::printf("%s bytes\n", line.c_str());
        }
    }
}

}  // namespace
}  // namespace tvq
