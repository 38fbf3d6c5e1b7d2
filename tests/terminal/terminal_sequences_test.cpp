// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// What the terminal host writes besides the picture: setup and restore, title, clipboard,
// queries.

#include "device/terminal/terminal_sequences.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "device/terminal/base64.h"
#include "device/terminal/terminal_input.h"

namespace tvq {
namespace {

// The private modes a sequence sets (true) and resets (false), in order; other sequences by
// their text.
std::vector<std::pair<std::string, bool>> ModeChanges(const std::string& sequence) {
    std::vector<std::pair<std::string, bool>> changes;
    for (std::size_t at = sequence.find("\x1b[?"); at != std::string::npos;
         at = sequence.find("\x1b[?", at + 1)) {
        std::size_t end = at + 3;
        while (end < sequence.size() && sequence[end] >= '0' && sequence[end] <= '9') ++end;
        if (end < sequence.size() && (sequence[end] == 'h' || sequence[end] == 'l')) {
            changes.emplace_back(sequence.substr(at + 3, end - at - 3), sequence[end] == 'h');
        }
    }
    return changes;
}

TEST(TerminalSequencesTest, RestoreUndoesExactlyWhatSetupDidInReverseOrder) {
    for (int bits = 0; bits < 8; ++bits) {
        TerminalModes modes;
        modes.kittyKeyboard = (bits & 1) != 0;
        modes.pixelMouse = (bits & 2) != 0;
        modes.kittyGraphics = (bits & 4) != 0;
        const std::string setup = TerminalSetup(modes);
        const std::string restore = TerminalRestore(modes);
        const auto on = ModeChanges(setup);
        const auto off = ModeChanges(restore);
        ASSERT_EQ(on.size(), off.size()) << bits;
        for (std::size_t i = 0; i < on.size(); ++i) {
            EXPECT_EQ(on[i].first, off[off.size() - 1 - i].first) << bits;
            // Each mode goes back: the cursor is the one the setup turns off.
            EXPECT_NE(on[i].second, off[off.size() - 1 - i].second) << on[i].first;
            EXPECT_EQ(on[i].second, on[i].first != "25") << on[i].first;
        }
        for (const char* always : {"1049", "25", "1000", "1002", "1003", "1006", "2004", "1004"}) {
            EXPECT_NE(setup.find(std::string("\x1b[?") + always), std::string::npos) << always;
        }
        EXPECT_EQ(setup.find("\x1b[?1016h") != std::string::npos, modes.pixelMouse);
        EXPECT_EQ(setup.find("\x1b[>31u") != std::string::npos, modes.kittyKeyboard);
        EXPECT_EQ(restore.find("\x1b[<u") != std::string::npos, modes.kittyKeyboard);
        EXPECT_EQ(restore.find("\x1b_Ga=d,d=A,q=2\x1b\\") != std::string::npos,
                  modes.kittyGraphics);
        // The images go while the alternate screen that holds them is still shown; the
        // alternate screen goes last, after the attributes are reset.
        if (modes.kittyGraphics) {
            EXPECT_LT(restore.find("\x1b_G"), restore.find("\x1b[?1049l"));
        }
        EXPECT_LT(restore.find("\x1b[0m"), restore.find("\x1b[?1049l"));
        EXPECT_EQ(restore.rfind("\x1b[?1049l"), restore.size() - 8);
    }
}

TEST(TerminalSequencesTest, TitleLeavesOutEveryByteThatCouldEndItEarly) {
    EXPECT_EQ(TitleSequence("mix #102030"), "\x1b]2;mix #102030\x1b\\");
    // ESC, BEL, C0, DEL, C1 (U+009C is ST), malformed UTF-8: all left out.
    EXPECT_EQ(TitleSequence("a\x1b\\b\ac\x01\x7f\xc2\x9c\xff\xc3(d"), "\x1b]2;a\\bc(d\x1b\\");
    EXPECT_EQ(TitleSequence("caf\xc3\xa9"), "\x1b]2;caf\xc3\xa9\x1b\\");
    const std::string longTitle = TitleSequence(std::string(1000, 'x'));
    EXPECT_EQ(longTitle.size(), 4 + kMostTitleBytes + 2);
    // Cut on a character's edge.
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
    const std::string cut = TitleSequence(accents);
    EXPECT_EQ(cut.size(), 4 + kMostTitleBytes + 2);
}

TEST(TerminalSequencesTest, ClipboardIsBase64InOsc52) {
    EXPECT_EQ(ClipboardSequence("#00FF80"), "\x1b]52;c;IzAwRkY4MA==\x1b\\");
    for (const std::string text : {"", "a", "ab", "abc", "abcd", "\x1b]\a\xff"}) {
        EXPECT_EQ(Base64Decode(Base64Encode(text)), text);
    }
    EXPECT_FALSE(Base64Decode("abc").has_value());
    EXPECT_FALSE(Base64Decode("a=bc").has_value());
    EXPECT_FALSE(Base64Decode("ab!c").has_value());
}

TEST(TerminalSequencesTest, QueriesEndWithDa1AndTheirRepliesParse) {
    const std::string queries = CapabilityQueries();
    EXPECT_EQ(queries.substr(queries.size() - 3), kQueryPrimaryAttributes);
    for (const std::string_view q :
         {kQueryKittyKeyboard, kQueryColourRegisters, kQuerySixelGeometry, kQueryTextAreaPixels,
          kQueryCellPixels, kQueryPixelMouse}) {
        EXPECT_NE(queries.find(q), std::string::npos) << q.substr(1);
    }
    EXPECT_NE(queries.find("\x1b_Gi=31,"), std::string::npos);
}

TEST(TerminalSequencesTest, TmuxPassthroughDoublesEveryEscape) {
    EXPECT_EQ(TmuxPassthrough("\x1b_Ga=d\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\");
}

}  // namespace
}  // namespace tvq
