// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The headless host's command lines, as a script's author writes them.
#include "device/headless/headless_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace tvq {
namespace {

using Kind = HeadlessCommand::Kind;

// Feeds script lines to ParseHeadlessCommand and compares the command that comes back field by
// field with a table row. Columns a row leaves out stay zero or empty, so the row also demands
// that the parser left those fields alone. The pasted text has no column here; the test after this
// one checks it.
TEST(HeadlessCommands, ReadEachKindOfLine) {
    const struct {
        const char* line;
        Kind kind;
        // Letters count on from usage::kA, whatever their case: G is the seventh, so kA + 6.
        int usage = 0;
        unsigned modifiers = 0;
        int x = 0;
        int y = 0;
        int wait_ms = 0;
        const char* file = "";
    } cases[] = {
        {"", Kind::kNothing},
        {"   \t\r", Kind::kNothing},
        {"# Up", Kind::kNothing},
        {"G", Kind::kKey, usage::kA + 6},
        {"  up\r", Kind::kKey, usage::kUp},
        {"Alt+F1", Kind::kKey, usage::kF1, keymod::kLeftAlt},
        {"ctrl+c", Kind::kKey, usage::kA + 2, keymod::kCtrl},
        {"click 0 479", Kind::kClick, 0, 0, 0, 479},
        {"CLICK  639\t0", Kind::kClick, 0, 0, 639, 0},
        {"release", Kind::kRelease},
        {"wait 0", Kind::kWait},
        {"Wait 86400000", Kind::kWait, 0, 0, 0, 0, 86'400'000},
        {"shot a b.png ", Kind::kShot, 0, 0, 0, 0, 0, "a b.png"},
        {"paste #FF8000", Kind::kPaste},
        {"PASTE  rgb(255, 128, 0) \r", Kind::kPaste},
        {"paste", Kind::kInvalid},
        {"click 640 0", Kind::kInvalid},
        {"click -1 0", Kind::kInvalid},
        {"click 1", Kind::kInvalid},
        {"click 1 2 3", Kind::kInvalid},
        {"click 1x 2", Kind::kInvalid},
        {"release now", Kind::kInvalid},
        {"wait", Kind::kInvalid},
        {"wait -5", Kind::kInvalid},
        {"wait 86400001", Kind::kInvalid},
        {"wait 1.5", Kind::kInvalid},
        {"shot", Kind::kInvalid},
        {"Up Down", Kind::kInvalid},
        {"Hyper+Up", Kind::kInvalid},
        {"frobnicate", Kind::kInvalid},
    };
    for (const auto& c : cases) {
        const HeadlessCommand command = ParseHeadlessCommand(c.line);
        ASSERT_EQ(command.kind, c.kind) << '"' << c.line << '"';
        EXPECT_EQ(command.key.usage, c.usage) << c.line;
        EXPECT_EQ(command.key.modifiers, c.modifiers) << c.line;
        // Refused lines are held to zeros too: "click 1 2 3" must not leave 1 and 2 behind, nor
        // "click 640 0" its 640.
        EXPECT_EQ(command.x, c.x) << c.line;
        EXPECT_EQ(command.y, c.y) << c.line;
        EXPECT_EQ(command.wait_ms, c.wait_ms) << c.line;
        EXPECT_EQ(command.file, c.file) << c.line;
        // An invalid line is named in what is said about it.
        if (c.kind == Kind::kInvalid) {
            // Searching backwards from position 0 can match only at the very start, so the message
            // has to open with the quoted line, unaltered.
            EXPECT_EQ(command.error.rfind(std::string("\"") + c.line + "\": ", 0), 0u)
                << command.error;
        }
    }
}

// What a paste pastes is the rest of the line, inner spaces kept, as a clipboard holds it.
TEST(HeadlessCommands, PasteTakesTheRestOfTheLine) {
    EXPECT_EQ(ParseHeadlessCommand("paste #FF8000").text, "#FF8000");
    // The blanks after the command word and the trailing space and \r go; the spaces after the
    // commas stay.
    EXPECT_EQ(ParseHeadlessCommand("PASTE  rgb(255, 128, 0) \r").text, "rgb(255, 128, 0)");
    // Parsing does not judge whether the text is a colour.
    EXPECT_EQ(ParseHeadlessCommand("paste nonsense words").text, "nonsense words");
}

}  // namespace
}  // namespace tvq
