// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The headless program end to end: a script on its standard input, the lines it writes, the
// pictures it takes, its exit, all in real time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/software_screen.h"
#include "device/png/png_file.h"
#include "e2e/window_pixels.h"
#include "support/child_process.h"
#include "support/levels_picture.h"
#include "support/test_output.h"

namespace tvq {
namespace {

namespace fs = std::filesystem;
using namespace e2e;  // reading the picture as the end-to-end tests do

const std::string kTitle = "title telvardiquosmena";
const std::string kMixTitle = "title telvardiquosmena \u2014 #";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct ScriptRun {
    std::string output;
    std::string errors;
    int status = -1;
    double seconds = 0.0;
};

class HeadlessProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(TestOutputDir()) / "headless" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the program on `script` to its end (at most 30 s).
    ScriptRun RunScript(const std::string& script, std::vector<std::string> options = {}) {
        const std::string input = Path("script.txt");
        std::FILE* file = std::fopen(input.c_str(), "w");
        EXPECT_NE(file, nullptr) << input;
        if (file == nullptr) return {};
        std::fputs(script.c_str(), file);
        std::fclose(file);
        const std::string errorsPath = Path("stderr.txt");
        const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(errors, 0) << errorsPath;
        ChildLaunch launch;
        launch.argv = {TVQ_PROGRAM_PATH};
        launch.argv.insert(launch.argv.end(), options.begin(), options.end());
        launch.inputFile = input;
        launch.errors = errors;
        ScriptRun run;
        std::string startError;
        const auto start = std::chrono::steady_clock::now();
        run.output = OutputOf(launch, &run.status, &startError);
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(errors);
        EXPECT_EQ(startError, "");
        run.errors = FileText(errorsPath);
        return run;
    }

    static bool EndedWell(const ScriptRun& run) {
        return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    }

    static ArgbImage Shot(const std::string& path) {
        ArgbImage image;
        std::string error;
        EXPECT_TRUE(ReadArgbPng(path, image, error)) << error;
        return image;
    }

    static Picture AsPicture(const ArgbImage& image) {
        Picture picture{image.width, image.height, image.pixels};
        for (std::uint32_t& p : picture.rgb) p &= 0xFFFFFF;
        return picture;
    }

    fs::path dir_;
};

// The desktop's start-up picture with the driver's arrow where the pointer starts: the middle.
std::vector<std::uint32_t> GoldenWithArrow() {
    ArgbImage golden;
    std::string error;
    const std::string path = std::string(TVQ_SOURCE_DIR) + "/tests/golden/startup_screen.png";
    EXPECT_TRUE(ReadArgbPng(path, golden, error)) << error;
    golden.pixels.resize(std::size_t{kScreenWidth} * kScreenHeight);
    CompositePointer(golden.pixels.data(), kScreenWidth, kScreenHeight, kScreenWidth,
                     kScreenWidth / 2, kScreenHeight / 2);
    return golden.pixels;
}

TEST_F(HeadlessProgram, StartUpShotIsTheDesktopsGoldenPictureToThePixel) {
    const ScriptRun run = RunScript("shot " + Path("start.png") + "\n");
    EXPECT_TRUE(EndedWell(run)) << run.status << " " << run.errors;
    EXPECT_EQ(run.output, kTitle + "\n" + kMixTitle + "000000\n");
    EXPECT_EQ(run.errors, "");
    const ArgbImage shot = Shot(Path("start.png"));
    ASSERT_EQ(shot.width, kScreenWidth);
    ASSERT_EQ(shot.height, kScreenHeight);
    const std::vector<std::uint32_t> expected = GoldenWithArrow();
    const PixelDifference d = Differences(expected.data(), shot.pixels.data(), expected.size());
    EXPECT_EQ(d.count, 0u) << "first at (" << d.first % kScreenWidth << ", "
                           << d.first / kScreenWidth << ")";
}

TEST_F(HeadlessProgram, ScaledShotIsTheSamePictureInWholeSquares) {
    const ScriptRun one = RunScript("shot " + Path("one.png") + "\n");
    const ScriptRun three = RunScript("shot " + Path("three.png") + "\n", {"--scale", "3"});
    ASSERT_TRUE(EndedWell(one) && EndedWell(three)) << three.errors;
    const ArgbImage small = Shot(Path("one.png"));
    const ArgbImage large = Shot(Path("three.png"));
    ASSERT_EQ(large.width, 3 * kScreenWidth);
    ASSERT_EQ(large.height, 3 * kScreenHeight);
    int wrong = 0;
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) {
            wrong += large.pixels[std::size_t(y) * large.width + x] !=
                     small.pixels[std::size_t(y / 3) * kScreenWidth + x / 3];
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(HeadlessProgram, TypedKeysSetTheMixTitleAndClipboard) {
    const ScriptRun run = RunScript("g\nUp\nup\nUP\nshot " + Path("green3.png") +
                                    "\nCtrl+C\nAlt+F1\nshot " + Path("green4.png") + "\n");
    EXPECT_TRUE(EndedWell(run)) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The title follows the presents, at most one a frame, so it may skip a step of a quick
    // run of keys, but never the picture a shot waits for. Alt+F1 acts as Up (its key string
    // upper-cased).
    EXPECT_EQ(run.output.rfind(kTitle + "\n", 0), 0u) << run.output;
    EXPECT_TRUE(
        EndsWith(run.output, kMixTitle + "000C00\nclipboard #000C00\n" + kMixTitle + "001000\n"))
        << run.output;
    for (const auto& [file, level] : {std::pair{"green3.png", 3}, std::pair{"green4.png", 4}}) {
        const Picture shot = AsPicture(Shot(Path(file)));
        EXPECT_EQ(ShownLevel(shot, 6), 0) << file << ": blue readout";
        EXPECT_EQ(ShownLevel(shot, 15), level) << file << ": green readout";
        EXPECT_EQ(ShownLevel(shot, 23), 0) << file << ": red readout";
        EXPECT_TRUE(ShowsText(shot, 26, 13, "GREEN", kSelectedRgb)) << file;
        EXPECT_EQ(At(shot, 400, 100), Rgb(MakePaletteColor(0, level, 0))) << file << ": swatch";
    }
}

// A script types faster than the program takes keys: the host hands each on only when the
// type-ahead buffer has room, so none is lost. Green climbs to 63 and the seven Ups beyond it
// beep.
TEST_F(HeadlessProgram, NoKeyOfALongScriptIsLost) {
    std::string script = "G\n";
    for (int i = 0; i < 70; ++i) script += "Up\n";
    const ScriptRun run = RunScript(script);
    EXPECT_TRUE(EndedWell(run)) << run.status << " " << run.errors;
    EXPECT_TRUE(EndsWith(
        run.output, kMixTitle + "00FF00\n" +
                        [] {
                            std::string beeps;
                            for (int i = 0; i < 7; ++i) beeps += "beep\n";
                            return beeps;
                        }()))
        << run.output;
    std::size_t beeps = 0;
    for (std::size_t at = run.output.find("beep\n"); at != std::string::npos;
         at = run.output.find("beep\n", at + 1)) {
        ++beeps;
    }
    EXPECT_EQ(beeps, 7u) << run.output;
    EXPECT_EQ(run.errors, "");
}

TEST_F(HeadlessProgram, ThePointerPressesAndLetsGo) {
    // A press on the blue strip's level rows sets the level there (y = 221 is level 31 under
    // the pointer, 32 once set); "EXIT TO DOS" ends the run before the script does.
    const auto click = [](ScreenPoint p) {
        return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nrelease\n";
    };
    const ScriptRun run = RunScript(click(LevelRow(Meter::kBlue, 31)) + "shot " + Path("blue.png") +
                                    "\n" + click(kExitButton) + "wait 5000\nG\n");
    EXPECT_TRUE(EndedWell(run)) << run.errors;
    EXPECT_LT(run.seconds, 4.0) << "the exit button did not end the run";
    EXPECT_TRUE(EndsWith(run.output, kMixTitle + "000082\n")) << run.output;
    const Picture shot = AsPicture(Shot(Path("blue.png")));
    EXPECT_TRUE(ShowsText(shot, 26, 5, "BLUE", kSelectedRgb));
    EXPECT_EQ(ShownLevel(shot, 6), 32);
    EXPECT_EQ(At(shot, 400, 100), Rgb(MakePaletteColor(0, 0, 32)));
}

// While a button is held the program repeats its command and never waits idle: the shot and
// the end of input must not wait for that.
TEST_F(HeadlessProgram, AHeldButtonNeitherHoldsTheShotNorTheEnd) {
    const ScriptRun run = RunScript("click 25 221\nwait 300\nshot " + Path("held.png") + "\n");
    EXPECT_TRUE(EndedWell(run)) << run.errors;
    EXPECT_LT(run.seconds, 5.0);
    EXPECT_EQ(ShownLevel(AsPicture(Shot(Path("held.png"))), 6), 32);
}

// A pasted colour is set at its nearest 64 levels by the program's own presses: the same
// picture as the keys that climb there, the selection kept, no beep; text that is no colour
// is named and changes nothing.
TEST_F(HeadlessProgram, APastedColourSetsTheNearestLevelsAndNonsenseIsNamed) {
    const ScriptRun run = RunScript("G\nUp\npaste #FF8000\nshot " + Path("pasted.png") +
                                    "\npaste nonsense\nshot " + Path("after.png") + "\n");
    EXPECT_TRUE(EndedWell(run)) << run.errors;
    EXPECT_EQ(run.errors, "telvardiquosmena: \"paste nonsense\": not a colour\n");
    EXPECT_TRUE(EndsWith(run.output, kMixTitle + "FF8200\n")) << run.output;
    EXPECT_EQ(run.output.find("beep"), std::string::npos) << run.output;
    const std::vector<std::uint32_t> expected = PictureOfLevels(0, 32, 63, Meter::kGreen, true);
    for (const char* file : {"pasted.png", "after.png"}) {
        const Picture shot = AsPicture(Shot(Path(file)));
        ASSERT_EQ(shot.rgb.size(), expected.size()) << file;
        const PixelDifference d = Differences(expected.data(), shot.rgb.data(), expected.size());
        EXPECT_EQ(d.count, 0u) << file << ": first at (" << d.first % kScreenWidth << ", "
                               << d.first / kScreenWidth << ")";
        EXPECT_TRUE(ShowsText(shot, 26, 13, "GREEN", kSelectedRgb)) << file;
    }
}

TEST_F(HeadlessProgram, AWrongLineIsNamedOnceAndTheRunGoesOn) {
    const ScriptRun run = RunScript(
        "# a comment, then a blank line\n\nfrobnicate\nclick 640 0\nwait soon\nshot\n"
        "Hyper+Up\nUp Up\nUp\n");
    EXPECT_TRUE(EndedWell(run)) << run.errors;
    EXPECT_EQ(run.errors,
              "telvardiquosmena: \"frobnicate\": unknown command\n"
              "telvardiquosmena: \"click 640 0\": click takes X (0 to 639) and Y (0 to 479)\n"
              "telvardiquosmena: \"wait soon\": wait takes milliseconds (0 to 86400000)\n"
              "telvardiquosmena: \"shot\": shot takes a file name\n"
              "telvardiquosmena: \"Hyper+Up\": unknown command\n"
              "telvardiquosmena: \"Up Up\": unknown command\n");
    // The last line still acts.
    EXPECT_TRUE(EndsWith(run.output, kMixTitle + "040000\n")) << run.output;
}

TEST_F(HeadlessProgram, WaitsInRealTimeAndEndsAtTheEndOfInput) {
    const ScriptRun quick = RunScript("");
    EXPECT_TRUE(EndedWell(quick));
    const ScriptRun slow = RunScript("wait 700\nwait 300\n");
    EXPECT_TRUE(EndedWell(slow));
    EXPECT_GE(slow.seconds, 1.0);
    EXPECT_LT(slow.seconds, quick.seconds + 3.0);
    EXPECT_EQ(slow.output, kTitle + "\n" + kMixTitle + "000000\n");
}

TEST_F(HeadlessProgram, AShotThatCannotBeWrittenIsSaidAndTheRunGoesOn) {
    const ScriptRun run = RunScript("shot /no/such/folder/x.png\nUp\n");
    EXPECT_TRUE(EndedWell(run));
    EXPECT_EQ(run.errors, "telvardiquosmena: cannot write the picture to /no/such/folder/x.png\n");
    EXPECT_NE(run.output.find(kMixTitle + "040000"), std::string::npos) << run.output;
}

TEST_F(HeadlessProgram, RefusesAnUnknownOption) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--scale", "0"},
          {"--scale", "9"},
          {"--scale"},
          {"--window"},
          {"--fit"},
          {"--fit", "1920"},
          {"--fit", "1920x"},
          {"--fit", "-1x480"},
          {"--fit", "1920x1080", "--scale", "2"},
          {"--fit", "640x480", "--start-scale", "640x480"}}) {
        const ScriptRun run = RunScript("", options);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << options.back();
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("usage: telvardiquosmena-headless [--scale N]\n", 0), 0u)
            << run.errors;
    }
}

// Scripts ask the program where the picture goes instead of working the rule out again.
TEST_F(HeadlessProgram, TellsThePlacementAndTheStartScaleOfTheOneFit) {
    const struct {
        std::vector<std::string> options;
        std::string answer;
    } cases[] = {
        {{"--fit", "1920x1080"}, "320 60 1280 960\n"},
        {{"--fit", "1600x900"}, "200 0 1200 900\n"},
        {{"--fit", "3x2"}, "0 0 0 0\n"},
        {{"--start-scale", "1920x1080"}, "2\n"},
        {{"--start-scale", "1296x1023"}, "1\n"},  // the frame's allowance does not fit
        {{"--start-scale", "3840x2160", "--scale", "3"}, "3\n"},
        {{"--scale", "1", "--start-scale", "1920x1080"}, "1\n"},
    };
    for (const auto& c : cases) {
        const ScriptRun run = RunScript("", c.options);
        EXPECT_TRUE(EndedWell(run)) << c.options[1];
        EXPECT_EQ(run.output, c.answer) << c.options[1];
        EXPECT_EQ(run.errors, "");
    }
}

}  // namespace
}  // namespace tvq
