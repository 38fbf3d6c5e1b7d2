// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The terminal program through a pseudo-terminal, with no X: a fake terminal answers its
// queries as xterm -ti vt340, kitty, a terminal without pictures or one that says nothing,
// and reads what it writes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/frame_scaler.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"
#include "device/png/png_file.h"
#include "device/screen_layout.h"
#include "support/failure_picture.h"
#include "terminal/fake_terminal.h"
#include "terminal/golden_with_arrow.h"
#include "terminal/terminal_canvas.h"

namespace tvq {
namespace {

using testing::FakeKind;
using testing::FakeTerminal;
using testing::GoldenWithArrow;

constexpr std::string_view kSetUp = "\x1b[?1049h";
constexpr std::string_view kNoPictures =
    "telvardiquosmena: this terminal cannot show pictures (no sixel or kitty graphics); try "
    "xterm -ti vt340, kitty, WezTerm, foot or iTerm2\r\n";

// What every way out must leave behind it, each once the set-up was sent.
struct Restore {
    std::string_view what;
    std::string_view bytes;
};
constexpr Restore kRestores[] = {
    {"mouse reports off", "\x1b[?1000l"},
    {"SGR mouse off", "\x1b[?1006l"},
    {"any-motion reports off", "\x1b[?1003l"},
    {"bracketed paste off", "\x1b[?2004l"},
    {"cursor shown", "\x1b[?25h"},
    {"main screen back", "\x1b[?1049l"},
};

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A cell report at the middle of the EXIT TO DOS button: the picture is at scale 1, 80
// pixels from the left, in 8 x 16 cells.
std::string ExitClick(bool press) {
    const int x = (kButtonsDivider + kButtonsRight) / 2 + 80;
    const int y = (kButtonsTop + kButtonsBottom) / 2;
    return "\x1b[<0;" + std::to_string(x / 8 + 1) + ";" + std::to_string(y / 16 + 1) +
           (press ? "M" : "m");
}

enum class Way { kE, kExitClick, kSigterm, kSighup, kSigint, kLostTerminal };

struct WayOut {
    const char* name;
    Way way;
    FakeKind kind;
};

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, RestoreTheTerminalAsItWas) {
    const WayOut& out = GetParam();
    FakeTerminal terminal(out.kind);
    const termios before = terminal.Settings();
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    const std::size_t setUp = terminal.Output().find(kSetUp);
    ASSERT_NE(setUp, std::string::npos) << "no set-up";
    // The start-up is drawn and the program waits for keys.
    terminal.ReadUntilQuiet(0.4, 10.0);
    switch (out.way) {
        case Way::kE:
            terminal.Type("e");
            break;
        case Way::kExitClick:
            terminal.Type(ExitClick(true));
            terminal.Read(0.05);
            terminal.Type(ExitClick(false));
            break;
        case Way::kSigterm:
            kill(terminal.Pid(), SIGTERM);
            break;
        case Way::kSighup:
            kill(terminal.Pid(), SIGHUP);
            break;
        case Way::kSigint:
            kill(terminal.Pid(), SIGINT);
            break;
        case Way::kLostTerminal:
            terminal.Hang();
            break;
    }
    const int status = terminal.Wait(5.0);
    if (out.way == Way::kLostTerminal) {
        // Gone with its terminal: nothing can be read back, but it ends, and with it nothing
        // is left running.
        EXPECT_TRUE(status == 0 || status == 1) << status;
        return;
    }
    EXPECT_EQ(status, 0);
    const std::string after = terminal.Output().substr(setUp);
    for (const Restore& r : kRestores) {
        EXPECT_NE(after.find(r.bytes), std::string::npos) << r.what;
    }
    if (out.kind == FakeKind::kKitty) {
        EXPECT_NE(after.find("\x1b[<u"), std::string::npos) << "kitty keyboard popped";
        EXPECT_NE(after.find("\x1b[?1016l"), std::string::npos) << "pixel mouse off";
        EXPECT_NE(after.find("\x1b_Ga=d"), std::string::npos) << "kitty images deleted";
    }
    // The last thing written is the restore: the main screen and the title back.
    EXPECT_GT(after.rfind("\x1b[?1049l"), after.rfind("\x1b[?1049h"));
    EXPECT_TRUE(testing::SameSettings(before, terminal.Settings())) << "termios restored";
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, WaysOut,
    ::testing::Values(WayOut{"E_xterm", Way::kE, FakeKind::kXtermVt340},
                      WayOut{"E_kitty", Way::kE, FakeKind::kKitty},
                      WayOut{"ExitToDosClick", Way::kExitClick, FakeKind::kXtermVt340},
                      WayOut{"Sigterm", Way::kSigterm, FakeKind::kXtermVt340},
                      WayOut{"Sighup", Way::kSighup, FakeKind::kKitty},
                      WayOut{"Sigint", Way::kSigint, FakeKind::kXtermVt340},
                      WayOut{"LostTerminal", Way::kLostTerminal, FakeKind::kXtermVt340}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return info.param.name; });

class NoPictures : public ::testing::TestWithParam<FakeKind> {};

TEST_P(NoPictures, OneLineStatusOneAndTheTerminalUntouched) {
    FakeTerminal terminal(GetParam());
    const termios before = terminal.Settings();
    const double start = Seconds();
    ASSERT_TRUE(terminal.Start());
    const int status = terminal.Wait(5.0);
    EXPECT_EQ(status, 1);
    // A silent terminal is waited for a bounded while, and so is tmux, whose passthrough
    // may bring answers after its own; one that answers DA1 not at all.
    EXPECT_LT(Seconds() - start, GetParam() == FakeKind::kDa1Only ? 0.5 : 2.0);
    const std::string& output = terminal.Output();
    // The queries (DA1 last), then the line: no mode set, no screen switched, nothing drawn.
    const std::size_t queries = output.rfind("\x1b[c");
    ASSERT_NE(queries, std::string::npos);
    EXPECT_EQ(output.substr(queries + 3), kNoPictures);
    EXPECT_EQ(output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(output.find("\x1b[?25l"), std::string::npos);
    EXPECT_TRUE(testing::SameSettings(before, terminal.Settings())) << "termios restored";
}

INSTANTIATE_TEST_SUITE_P(Terminal, NoPictures,
                         ::testing::Values(FakeKind::kDa1Only, FakeKind::kSilent,
                                           FakeKind::kTmuxNoPassthrough),
                         [](const ::testing::TestParamInfo<FakeKind>& info) {
                             switch (info.param) {
                                 case FakeKind::kSilent:
                                     return "AnswersNothing";
                                 case FakeKind::kTmuxNoPassthrough:
                                     return "TmuxWithoutPassthrough";
                                 default:
                                     return "AnswersDa1Without4";
                             }
                         });

TEST(TerminalProgram, InsideTmuxThePicturesGoThroughThePassthrough) {
    FakeTerminal terminal(FakeKind::kTmuxPassthrough);
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    terminal.ReadUntilQuiet(0.4, 10.0);
    const std::size_t setUp = terminal.Output().find(kSetUp);
    ASSERT_NE(setUp, std::string::npos);
    const std::string after = terminal.Output().substr(setUp);
    // Every picture is wrapped: no sixel reaches tmux itself.
    EXPECT_NE(after.find("\x1bPtmux;"), std::string::npos);
    std::string outside = after;
    for (std::size_t start; (start = outside.find("\x1bPtmux;")) != std::string::npos;) {
        std::size_t end = start + 7;
        while (end + 1 < outside.size() && !(outside[end] == '\x1b' && outside[end + 1] == '\\')) {
            end += outside[end] == '\x1b' ? 2 : 1;
        }
        outside.erase(start, end + 2 - start);
    }
    EXPECT_EQ(outside.find("\x1bP"), std::string::npos) << "a sixel outside the passthrough";
    testing::TerminalCanvas canvas(800, 496, 8, 16);
    ASSERT_TRUE(canvas.Apply(testing::Unwrapped(after))) << canvas.Error();
    EXPECT_GT(canvas.SixelPictureCount(), 0);
    terminal.Type("e");
    EXPECT_EQ(terminal.Wait(5.0), 0);
    EXPECT_NE(terminal.Output().rfind("\x1b[?1049l"), std::string::npos);
}

// Within `tolerance` in each 8-bit channel (sixel colours are whole percentages: 1).
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance) return false;
    }
    return true;
}

// The picture's 640 x 480 pixels in the terminal's pixel area as the program's output paints
// them, at the one fit rule's place in the room (for sixel the rows above the last one: a
// sixel picture reaching the last row scrolls the screen).
std::vector<std::uint32_t> Decoded(const std::string& output, bool sixel,
                                   const testing::FakeSize& size = {}) {
    testing::TerminalCanvas canvas(size.width_px, size.height_px, size.width_px / size.columns,
                                   size.height_px / size.rows);
    EXPECT_TRUE(canvas.Apply(output)) << canvas.Error();
    const std::vector<std::uint32_t> area = canvas.Pixels();
    const int cellHeight = size.height_px / size.rows;
    const PixelRect place =
        FitPicture(size.width_px, sixel ? size.height_px - cellHeight : size.height_px);
    EXPECT_EQ(place.w, kScreenWidth);
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            picture.push_back(
                area[static_cast<std::size_t>(place.y + y) * size.width_px + place.x + x]);
        }
    }
    return picture;
}

std::uint32_t Rgb(int r, int g, int b) {
    return (std::uint32_t{Level6To8(r)} << 16) | (std::uint32_t{Level6To8(g)} << 8) | Level6To8(b);
}

struct PictureCase {
    const char* name;
    FakeKind kind;
    int tolerance;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, DecodeToTheGoldenAndAnUpSendsOnlyWhatChanged) {
    const PictureCase& c = GetParam();
    FakeTerminal terminal(c.kind);
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    terminal.ReadUntilQuiet(0.4, 10.0);
    const std::size_t setUp = terminal.Output().find(kSetUp);
    ASSERT_NE(setUp, std::string::npos);
    const std::vector<std::uint32_t> expected = GoldenWithArrow();
    const std::vector<std::uint32_t> start =
        Decoded(terminal.Output().substr(setUp), c.kind == FakeKind::kXtermVt340);
    ASSERT_EQ(start.size(), expected.size());
    std::size_t wrong = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (Near(expected[i], start[i], c.tolerance)) continue;
        if (wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0u) << "first at (" << first % kScreenWidth << ", " << first / kScreenWidth
                         << ")";
    if (wrong != 0) {
        EXPECT_TRUE(SamePicture(Picture{kScreenWidth, kScreenHeight, start},
                                Picture{kScreenWidth, kScreenHeight, expected},
                                std::string("terminal-start-") + c.name));
    }
    const std::size_t startBytes = terminal.Output().size() - setUp;
    // G and three Ups (kitty's keyboard protocol sends the arrow as CSI A there too).
    terminal.Type("g");
    terminal.ReadUntilQuiet(0.3, 5.0);
    std::size_t before = terminal.Output().size();
    std::size_t mostPerUp = 0;
    for (int i = 0; i < 3; ++i) {
        terminal.Type("\x1b[A");
        terminal.ReadUntilQuiet(0.3, 5.0);
        mostPerUp = std::max(mostPerUp, terminal.Output().size() - before);
        before = terminal.Output().size();
    }
    const std::vector<std::uint32_t> after =
        Decoded(terminal.Output().substr(setUp), c.kind == FakeKind::kXtermVt340);
    const MeterPlace& green = kMeterPlaces[1];
    const std::size_t bar =
        static_cast<std::size_t>((kMeterTop + kMeterBottom) / 2) * kScreenWidth + green.frameLeft +
        kMeterWidth / 2;
    EXPECT_TRUE(Near(after[bar], Rgb(0, 3, 0), c.tolerance)) << std::hex << after[bar];
    std::printf("%s: start-up %zu bytes, an Up at most %zu bytes\n", c.name, startBytes, mostPerUp);
    // The bar, the swatch, the diagram's fills and the readout: a few kilobytes, less than
    // the picture again.
    EXPECT_LT(mostPerUp, std::size_t{8192});
    EXPECT_LT(mostPerUp, startBytes);
    terminal.Type("e");
    EXPECT_EQ(terminal.Wait(5.0), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Pictures,
                         ::testing::Values(PictureCase{"sixel", FakeKind::kXtermVt340, 1},
                                           PictureCase{"kitty", FakeKind::kKitty, 0}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return info.param.name;
                         });

// The program's picture after a resize to `large`, against the golden drawn by the one fit
// rule at `place` in the sixel room (the rows above the last), black around it.
void ExpectRefitted(FakeKind kind, const testing::FakeSize& large, const PixelRect& place) {
    FakeTerminal terminal(kind);
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    terminal.ReadUntilQuiet(0.4, 10.0);
    terminal.Resize(large);
    const std::size_t resized = terminal.Output().size();
    terminal.ReadUntilQuiet(0.4, 10.0);
    const std::string after = terminal.Output().substr(resized);
    const int cellHeight = large.height_px / large.rows;
    testing::TerminalCanvas canvas(large.width_px, large.height_px, large.width_px / large.columns,
                                   cellHeight);
    ASSERT_TRUE(canvas.Apply(after)) << canvas.Error();
    const std::vector<std::uint32_t> shown = canvas.Pixels();
    const int roomHeight = large.height_px - cellHeight;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(large.width_px) * roomHeight);
    const std::vector<std::uint32_t> golden = GoldenWithArrow();
    DrawPicture(golden.data(), expected.data(), large.width_px, roomHeight,
                large.width_px * static_cast<int>(sizeof(std::uint32_t)), place);
    std::size_t wrong = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Around the picture the terminal's cells, cleared to black, show (the canvas paints
        // only pictures).
        const std::uint32_t pixel = shown[i] == testing::TerminalCanvas::kUnpainted ? 0u : shown[i];
        if (Near(expected[i] & 0xFFFFFF, pixel, 1)) continue;
        if (wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0u) << "first at (" << first % large.width_px << ", " << first / large.width_px
                         << ")";
    terminal.Type("e");
    EXPECT_EQ(terminal.Wait(5.0), 0);
}

TEST(TerminalProgram, AResizeRefitsThePicture) {
    // 160 x 61 cells of 8 x 16: a sixel room of 1280 x 960 above the last row, scale 2.
    ExpectRefitted(FakeKind::kXtermVt340, testing::FakeSize{160, 61, 1280, 976},
                   PixelRect{0, 0, 2 * kScreenWidth, 2 * kScreenHeight});
}

TEST(TerminalProgram, ThePictureFitsTheLargestSixelTheTerminalDrawsCentred) {
    // The same room, but sixel pictures of at most 1000 x 1000: the fit of 1000 x 960,
    // centred in the room.
    const PixelRect fit = FitPicture(1000, 960);
    ExpectRefitted(FakeKind::kXtermSmallSixel, testing::FakeSize{160, 61, 1280, 976},
                   PixelRect{(1280 - fit.w) / 2, (960 - fit.h) / 2, fit.w, fit.h});
}

TEST(TerminalProgram, ATerminalThatStopsReadingCannotHoldE) {
    // A large terminal (the picture at scale 3), so the steps below write more than the
    // pseudo-terminal holds.
    FakeTerminal terminal(FakeKind::kXtermVt340, testing::FakeSize{240, 90, 1920, 1440});
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    terminal.ReadUntilQuiet(0.4, 10.0);
    // From here on nothing the program writes is taken, as over a stalled link.
    terminal.StopReading();
    terminal.Type("g\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A");
    // Their steps take 0.1 s each; the program writes as much as the terminal takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    EXPECT_GE(terminal.Unread(), 4000u) << "the terminal is not full";
    const double start = Seconds();
    terminal.Type("e");
    const int status = terminal.Wait(5.0);
    const double took = Seconds() - start;
    EXPECT_EQ(status, 0);
    EXPECT_LT(took, 0.1) << "E took " << took << " s";
}

TEST(TerminalProgram, CtrlZIsAKeyButSigtstpLeavesAndSigcontComesBack) {
    FakeTerminal terminal(FakeKind::kXtermVt340);
    const termios before = terminal.Settings();
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    terminal.ReadUntilQuiet(0.4, 10.0);
    terminal.Type("\x1a");  // Ctrl+Z: a key the program ignores
    terminal.Read(0.3);
    ASSERT_FALSE(terminal.Stopped(0.1));
    const std::size_t mark = terminal.Output().size();
    kill(terminal.Pid(), SIGTSTP);
    ASSERT_TRUE(terminal.Stopped(2.0));
    terminal.Read(0.1);
    const std::string left = terminal.Output().substr(mark);
    EXPECT_NE(left.find("\x1b[?1049l"), std::string::npos);
    EXPECT_TRUE(testing::SameSettings(before, terminal.Settings())) << "termios while stopped";
    const std::size_t resumed = terminal.Output().size();
    kill(terminal.Pid(), SIGCONT);
    terminal.Read(3.0, "\x1bP", resumed);  // the picture again
    const std::string back = terminal.Output().substr(resumed);
    EXPECT_NE(back.find(kSetUp), std::string::npos);
    EXPECT_NE(back.find("\x1bP"), std::string::npos) << "repainted";
    terminal.Type("e");
    EXPECT_EQ(terminal.Wait(5.0), 0);
    EXPECT_TRUE(testing::SameSettings(before, terminal.Settings()));
}

TEST(TerminalProgram, AfterSigstopAndSigcontTheEndStillRestoresTheSettingsOfTheStart) {
    FakeTerminal terminal(FakeKind::kXtermVt340);
    const termios before = terminal.Settings();
    ASSERT_TRUE(terminal.Start());
    terminal.Read(5.0, kSetUp);
    terminal.ReadUntilQuiet(0.4, 10.0);
    // Stopped where it cannot act: the terminal stays in its raw mode meanwhile.
    kill(terminal.Pid(), SIGSTOP);
    ASSERT_TRUE(terminal.Stopped(2.0));
    const std::size_t resumed = terminal.Output().size();
    kill(terminal.Pid(), SIGCONT);
    terminal.Read(3.0, "\x1bP", resumed);
    EXPECT_NE(terminal.Output().find(kSetUp, resumed), std::string::npos) << "set up again";
    terminal.Type("e");
    EXPECT_EQ(terminal.Wait(5.0), 0);
    EXPECT_TRUE(testing::SameSettings(before, terminal.Settings()));
}

}  // namespace
}  // namespace tvq
