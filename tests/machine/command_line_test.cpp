// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The command line as GNU programs (and, with /?, Windows programs) read it.
#include "device/machine/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tvq {
namespace {

// Checks how ParseCommandLine turns a list of arguments and an option style into an action, an
// exit status, an output stream, run options and a text. The table tests hand their rows to Check,
// which parses the arguments once and compares the fields that matter for the row's action. The
// version test goes another way: it reads the project's version out of CMakeLists.txt at run time
// and expects the program to print the same one. The tests share constants but no changing state,
// so they can run in any order.
struct Case {
    std::vector<std::string_view> args;
    CommandAction action;
    WindowMode mode;
    // Mode and scale are compared for kRun rows alone; elsewhere kWin and 0 just fill the places.
    // In a kRun row, 0 is the scale expected when no --scale was given.
    int scale;
    const char* text;  // the whole text, or the start of it for usage
};

void Check(const Case& c, OptionStyle style) {
    std::string what;
    // The joined arguments label a failed check, so the table row can be found from the message.
    for (std::string_view a : c.args) what += std::string(a) + " ";
    const CommandLine line = ParseCommandLine(c.args, style);
    EXPECT_EQ(line.action, c.action) << what;
    // An error must give status 2 and go to standard error; help and a normal run give 0 and do
    // not.
    const bool error = c.action == CommandAction::kError;
    EXPECT_EQ(line.status, error ? 2 : 0) << what;
    EXPECT_EQ(line.toStandardError, error) << what;
    if (c.action == CommandAction::kRun) {
        EXPECT_EQ(line.options.mode, c.mode) << what;
        EXPECT_EQ(line.options.scale, c.scale) << what;
        EXPECT_EQ(line.text, "") << what;
    } else if (c.action == CommandAction::kHelp) {
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means the text begins with c.text.
        EXPECT_EQ(line.text.rfind(c.text, 0), 0u) << what << line.text;
    } else {
        EXPECT_EQ(line.text, c.text) << what;
    }
}

constexpr WindowMode kWin = WindowMode::kWindow;
constexpr WindowMode kFull = WindowMode::kFullScreen;
constexpr CommandAction kRun = CommandAction::kRun;
constexpr CommandAction kHelp = CommandAction::kHelp;
constexpr CommandAction kError = CommandAction::kError;
// Just the first line of the usage, since what follows differs by style: the Windows text also
// names /?.
constexpr const char* kUsage = "Usage: telvardiquosmena [OPTION]...\n";

TEST(CommandLineTest, OptionsStartTheProgramAsAsked) {
    // The later of two conflicting options wins: --scale 1 then --scale 4 gives 4. Help ends the
    // reading, so the --bogus after it is not reported.
    const Case cases[] = {
        {{}, kRun, kWin, 0, ""},
        {{"-f"}, kRun, kFull, 0, ""},
        {{"--fullscreen"}, kRun, kFull, 0, ""},
        {{"--window"}, kRun, kWin, 0, ""},
        {{"--fullscreen", "--window"}, kRun, kWin, 0, ""},
        {{"--window", "-f"}, kRun, kFull, 0, ""},
        {{"--scale", "3"}, kRun, kWin, 3, ""},
        {{"--scale=2", "-f"}, kRun, kFull, 2, ""},
        {{"--scale", "1", "--scale", "4"}, kRun, kWin, 4, ""},
        {{"--scale", "64"}, kRun, kWin, 64, ""},
        {{"-h"}, kHelp, kWin, 0, kUsage},
        {{"--help"}, kHelp, kWin, 0, kUsage},
        {{"-f", "--help", "--bogus"}, kHelp, kWin, 0, kUsage},
    };
    for (const Case& c : cases) {
        Check(c, OptionStyle::kGnu);
        Check(c, OptionStyle::kWindows);
    }
}

TEST(CommandLineTest, AnythingElseIsOneLineNamingItAndStatusTwo) {
    // The first bad argument decides, so --bogus before --help is an error here. "--scale=" has an
    // empty value and does not take the "2" after it, and "--full" is not accepted as short for
    // --fullscreen. The last row's number is too large for a 32-bit int and must still be quoted
    // in full.
    const Case cases[] = {
        {{"--x"}, kError, kWin, 0, "telvardiquosmena: unknown option '--x' (try --help)\n"},
        {{"-x"}, kError, kWin, 0, "telvardiquosmena: unknown option '-x' (try --help)\n"},
        {{"--full"}, kError, kWin, 0, "telvardiquosmena: unknown option '--full' (try --help)\n"},
        {{"--bogus", "--help"},
         kError,
         kWin,
         0,
         "telvardiquosmena: unknown option '--bogus' (try --help)\n"},
        {{"file.txt"},
         kError,
         kWin,
         0,
         "telvardiquosmena: unexpected argument 'file.txt' (try --help)\n"},
        {{"--scale"},
         kError,
         kWin,
         0,
         "telvardiquosmena: option '--scale' needs a whole number (try --help)\n"},
        {{"--scale", "0"},
         kError,
         kWin,
         0,
         "telvardiquosmena: --scale takes a whole number from 1 to 64, not '0' (try --help)\n"},
        {{"--scale", "2x"},
         kError,
         kWin,
         0,
         "telvardiquosmena: --scale takes a whole number from 1 to 64, not '2x' (try --help)\n"},
        {{"--scale", "-1"},
         kError,
         kWin,
         0,
         "telvardiquosmena: --scale takes a whole number from 1 to 64, not '-1' (try --help)\n"},
        {{"--scale=", "2"},
         kError,
         kWin,
         0,
         "telvardiquosmena: --scale takes a whole number from 1 to 64, not '' (try --help)\n"},
        {{"--scale", "65"},
         kError,
         kWin,
         0,
         "telvardiquosmena: --scale takes a whole number from 1 to 64, not '65' (try --help)\n"},
        {{"--scale", "99999999999"},
         kError,
         kWin,
         0,
         "telvardiquosmena: --scale takes a whole number from 1 to 64, not '99999999999' (try "
         "--help)\n"},
    };
    for (const Case& c : cases) Check(c, OptionStyle::kGnu);
}

TEST(CommandLineTest, TheTerminalsProgramHasNoWindowOptions) {
    // In the last row --scale=3 is accepted and the error names --window, the first argument this
    // style lacks.
    const Case cases[] = {
        {{"--scale", "2"}, kRun, kWin, 2, ""},
        {{"--help"}, kHelp, kWin, 0, kUsage},
        {{"-f"}, kError, kWin, 0, "telvardiquosmena: unknown option '-f' (try --help)\n"},
        {{"--fullscreen"},
         kError,
         kWin,
         0,
         "telvardiquosmena: unknown option '--fullscreen' (try --help)\n"},
        {{"--scale=3", "--window"},
         kError,
         kWin,
         0,
         "telvardiquosmena: unknown option '--window' (try --help)\n"},
    };
    for (const Case& c : cases) Check(c, OptionStyle::kTerminal);
}

TEST(CommandLineTest, SlashQuestionMarkIsHelpOnWindowsOnly) {
    Check({{"/?"}, kHelp, kWin, 0, kUsage}, OptionStyle::kWindows);
    Check({{"/?"}, kError, kWin, 0, "telvardiquosmena: unexpected argument '/?' (try --help)\n"},
          OptionStyle::kGnu);
    EXPECT_NE(ParseCommandLine({"/?"}, OptionStyle::kWindows).text.find("/?"), std::string::npos)
        << "Windows' usage names /?";
    EXPECT_EQ(ParseCommandLine({"-h"}, OptionStyle::kGnu).text.find("/?"), std::string::npos);
}

// The version of the top CMakeLists.txt, read as a packager would.
std::string ProjectVersion() {
    // If the file cannot be opened, the text stays empty, the key is not found and the bracketed
    // message is returned, which then shows up in the failed comparison.
    std::ifstream in(std::string(TVQ_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // The key ends with the space before the number, so the version starts right behind it.
    const std::string key = "project(telvardiquosmena VERSION ";
    const std::size_t at = all.find(key);
    if (at == std::string::npos) return "(no version in CMakeLists.txt)";
    const std::size_t start = at + key.size();
    // The version ends at a space, a line end or the closing bracket: "VERSION 1.2.3)" would give
    // "1.2.3".
    return all.substr(start, all.find_first_of(" \n)", start) - start);
}

TEST(CommandLineTest, VersionIsTheProjectsOneVersionAndTheLicence) {
    const std::string version = ProjectVersion();
    for (const char* arg : {"-V", "--version"}) {
        const CommandLine line = ParseCommandLine({arg}, OptionStyle::kGnu);
        EXPECT_EQ(line.action, CommandAction::kVersion);
        EXPECT_EQ(line.status, 0);
        EXPECT_FALSE(line.toStandardError);
        const std::string first = line.text.substr(0, line.text.find('\n'));
        // The whole first line is compared, so anything after the version number fails too.
        EXPECT_EQ(first, "telvardiquosmena " + version);
        EXPECT_NE(line.text.find("MIT"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("font"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace tvq
