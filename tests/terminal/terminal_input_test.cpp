// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The bytes a terminal sends, read into key, mouse, paste and reply events.

#include "device/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "device/machine/viewport.h"

namespace tvq {
namespace {

using Kind = TerminalEvent::Kind;

// Turns one event into a short string, so tables can compare plain text and a failure prints
// something readable. Modifiers and text appear only when set: usage 10 with modifier 1 and text G
// gives "down 10 m1 'G'". Ups and repeats print the usage alone, so no test that compares through
// this checks modifiers on a release.
std::string Describe(const TerminalEvent& e) {
    switch (e.kind) {
        case Kind::kKeyDown: {
            std::string s = "down " + std::to_string(e.key.usage);
            if (e.key.modifiers != 0) s += " m" + std::to_string(e.key.modifiers);
            if (!e.key.text.empty()) s += " '" + e.key.text + "'";
            return s;
        }
        case Kind::kKeyUp:
            return "up " + std::to_string(e.key.usage);
        case Kind::kKeyRepeat:
            return "repeat " + std::to_string(e.key.usage);
        case Kind::kText:
            return "text " + e.text;
        case Kind::kPaste:
            return "paste " + e.text;
        case Kind::kMouse: {
            const char* action = e.mouse.action == TerminalMouse::Action::kPress     ? "press"
                                 : e.mouse.action == TerminalMouse::Action::kRelease ? "release"
                                                                                     : "move";
            // The button is printed as a bit, not an index, so the values seen in the tables are
            // 1, 2 and 4, and 0 for a move with no button named.
            return std::string(action) + " " + std::to_string(e.mouse.buttonBit) + " at " +
                   std::to_string(e.mouse.x) + "," + std::to_string(e.mouse.y);
        }
        case Kind::kFocusIn:
            return "focus in";
        case Kind::kFocusOut:
            return "focus out";
        case Kind::kReply: {
            // The kind is printed as its number, so a failing reply has to be looked up in the
            // enum's order.
            std::string s = "reply " + std::to_string(static_cast<int>(e.reply.kind));
            for (const int v : e.reply.values) s += " " + std::to_string(v);
            if (!e.reply.text.empty()) s += " '" + e.reply.text + "'";
            return s;
        }
    }
    // Reached only when kind holds none of the values above, so an unknown event still shows up in
    // a comparison.
    return "?";
}

// Joins the events with "; ". No events give an empty string, which is what the tables expect for
// sequences that are swallowed.
std::string Describe(const std::vector<TerminalEvent>& events) {
    std::string s;
    for (const TerminalEvent& e : events) s += (s.empty() ? "" : "; ") + Describe(e);
    return s;
}

// Uses a new parser for each call, so no state passes from one case to the next. FlushEscape is
// not called, so input that ends in the middle of a sequence adds nothing to the result.
std::string Read(std::string_view bytes, bool keyReleases = false) {
    TerminalInput input;
    input.SetKeyReleases(keyReleases);
    std::vector<TerminalEvent> events;
    input.Feed(bytes, events);
    return Describe(events);
}

// A press and release of a key, as the table writes it.
std::string Key(int u, unsigned modifiers = 0, std::string text = "") {
    // Has to follow the wording of Describe exactly. The release carries neither modifiers nor
    // text: Key(kG, kShift, "G") gives "down 10 m1 'G'; up 10".
    std::string s = "down " + std::to_string(u);
    if (modifiers != 0) s += " m" + std::to_string(modifiers);
    if (!text.empty()) s += " '" + text + "'";
    return s + "; up " + std::to_string(u);
}

// Builds a real event and passes it through Describe, so the expected string cannot drift from the
// printed form.
std::string Reply(TerminalReply::Kind kind, std::vector<int> values, std::string text = "") {
    TerminalEvent e;
    e.kind = Kind::kReply;
    e.reply = {kind, std::move(values), std::move(text)};
    return Describe(e);
}

constexpr unsigned kShift = keymod::kShift;
constexpr unsigned kCtrl = keymod::kCtrl;
constexpr unsigned kAlt = keymod::kLeftAlt;
// The letters' usages run in alphabetical order from kA, so a letter is kA plus its distance from
// A. With kA at 4, C is 6 and G is 10, the plain numbers some cases below use.
constexpr int kC = usage::kA + 2;
constexpr int kG = usage::kA + 6;
constexpr int kX = usage::kA + 23;
// Holds for n from 1 to 12. F1 to F10 are consecutive, so kF(9) is kF1 + 8; anything above 11
// gives F12.
constexpr int kF(int n) {
    return n <= 10 ? usage::kF1 + n - 1 : n == 11 ? usage::kF11 : usage::kF12;
}

// The bytes are a zero-terminated string, so a case cannot contain a zero byte. A \x escape also
// takes in every hex digit after it, so ESC followed by a digit or a letter from a to f needs the
// literal split in two.
struct InputCase {
    const char* bytes;
    std::string expected;
};

TEST(TerminalInputTest, EveryEncodingGivesItsKeys) {
    using R = TerminalReply::Kind;
    // A modifier parameter is 1 plus the modifier bits: 2 is Shift, 3 Alt, 5 Ctrl, 129 Num Lock.
    // Mouse columns and rows count from 1 and are reported from 0, so 10;20 becomes 9,19. The
    // older ESC [ M release names no button, so all three are released. One final letter can mean
    // two things: 1;2R is Shift+F3, while 12;40R is a cursor position.
    const std::vector<InputCase> cases = {
        // Ordinary keys: their character is their text.
        {"g", Key(kG, 0, "g")},
        {"G", Key(kG, kShift, "G")},
        {"1", Key(usage::k1, 0, "1")},
        {"!", Key(usage::k1, kShift, "!")},
        {" ", Key(usage::kSpace, 0, " ")},
        {"~", Key(usage::kGrave, kShift, "~")},
        {"|", Key(usage::kBackslash, kShift, "|")},
        {"/", Key(usage::kSlash, 0, "/")},
        {"\xc3\xa9", "text \xc3\xa9"},
        // Control bytes.
        {"\x03", Key(kC, kCtrl)},
        {"\x01", Key(usage::kA, kCtrl)},
        {"\x1a", Key(usage::kZ, kCtrl)},
        {"\r", Key(usage::kReturn)},
        {"\t", Key(usage::kTab)},
        {"\x7f", Key(usage::kBackspace)},
        {"\x08", Key(usage::kBackspace)},
        {"\x1c", Key(usage::kBackslash, kCtrl)},
        // Alt as ESC before a key.
        {"\x1bx", Key(kX, kAlt)},
        {"\x1bZ", Key(usage::kZ, kShift | kAlt)},
        {"\x1b\x03", Key(kC, kCtrl | kAlt)},
        {"\x1b\r", Key(usage::kReturn, kAlt)},
        // Arrows of both blocks, with modifiers.
        {"\x1b[A", Key(usage::kUp)},
        {"\x1bOA", Key(usage::kUp)},
        {"\x1b[B", Key(usage::kDown)},
        {"\x1bOC", Key(usage::kRight)},
        {"\x1b[D", Key(usage::kLeft)},
        {"\x1b[1;3A", Key(usage::kUp, kAlt)},
        {"\x1b[1;5D", Key(usage::kLeft, kCtrl)},
        {"\x1b[1;2B", Key(usage::kDown, kShift)},
        {"\x1b\x1b[A", Key(usage::kUp, kAlt)},
        {"\x1b[a", Key(usage::kUp, kShift)},
        {"\x1bOd", Key(usage::kLeft, kCtrl)},
        // Editing keys.
        {"\x1b[H", Key(usage::kHome)},
        {"\x1bOH", Key(usage::kHome)},
        {"\x1b[1~", Key(usage::kHome)},
        {"\x1b[7~", Key(usage::kHome)},
        {"\x1b[F", Key(usage::kEnd)},
        {"\x1b[4~", Key(usage::kEnd)},
        {"\x1b[8~", Key(usage::kEnd)},
        {"\x1b[2~", Key(usage::kInsert)},
        {"\x1b[3~", Key(usage::kDelete)},
        {"\x1b[3;5~", Key(usage::kDelete, kCtrl)},
        {"\x1b[3^", Key(usage::kDelete, kCtrl)},
        {"\x1b[5~", Key(usage::kPageUp)},
        {"\x1b[6~", Key(usage::kPageDown)},
        {"\x1b[Z", Key(usage::kTab, kShift)},
        {"\x1b[E", Key(usage::kKeypad5)},
        {"\x1bOM", Key(usage::kKeypadEnter)},
        // Function keys.
        {"\x1bOP", Key(kF(1))},
        {"\x1bOQ", Key(kF(2))},
        {"\x1bOR", Key(kF(3))},
        {"\x1bOS", Key(kF(4))},
        {"\x1b[11~", Key(kF(1))},
        {"\x1b[12~", Key(kF(2))},
        {"\x1b[13~", Key(kF(3))},
        {"\x1b[14~", Key(kF(4))},
        {"\x1b[[A", Key(kF(1))},
        {"\x1b[[E", Key(kF(5))},
        {"\x1b[15~", Key(kF(5))},
        {"\x1b[17~", Key(kF(6))},
        {"\x1b[18~", Key(kF(7))},
        {"\x1b[19~", Key(kF(8))},
        {"\x1b[20~", Key(kF(9))},
        {"\x1b[21~", Key(kF(10))},
        {"\x1b[23~", Key(kF(11))},
        {"\x1b[24~", Key(kF(12))},
        {"\x1b[1;2R", Key(kF(3), kShift)},
        // Alt+F1 and Alt+F9 in every form.
        {"\x1b[1;3P", Key(kF(1), kAlt)},
        {"\x1bO3P", Key(kF(1), kAlt)},
        {"\x1b[11;3~", Key(kF(1), kAlt)},
        {"\x1b\x1bOP", Key(kF(1), kAlt)},
        {"\x1b\x1b[11~", Key(kF(1), kAlt)},
        {"\x1b[20;3~", Key(kF(9), kAlt)},
        {"\x1b\x1b[20~", Key(kF(9), kAlt)},
        // Modified ordinary keys: xterm's modifyOtherKeys, and CSI u.
        {"\x1b[27;5;99~", Key(kC, kCtrl)},
        {"\x1b[99;5u", Key(kC, kCtrl)},
        {"\x1b[103;2u", Key(kG, kShift, "G")},
        {"\x1b[27u", Key(usage::kEscape)},
        {"\x1b[13u", Key(usage::kReturn)},
        {"\x1b[57399;129u", Key(usage::kKeypad0, keymod::kNumLock)},
        {"\x1b[57441;2u", Key(225, kShift)},
        // Mouse.
        {"\x1b[<0;10;20M", "press 1 at 9,19"},
        {"\x1b[<0;10;20m", "release 1 at 9,19"},
        {"\x1b[<2;5;6M", "press 2 at 4,5"},
        {"\x1b[<1;5;6M", "press 4 at 4,5"},
        {"\x1b[<4;5;6M", "press 1 at 4,5"},
        {"\x1b[<32;11;20M", "move 0 at 10,19"},
        {"\x1b[<35;1;1M", "move 0 at 0,0"},
        {"\x1b[<64;5;6M", ""},
        {"\x1b[<65;5;6M", ""},
        {"\x1b[M !!", "press 1 at 0,0"},
        {"\x1b[M#!!", "release 1 at 0,0; release 2 at 0,0; release 4 at 0,0"},
        // Focus.
        {"\x1b[I", "focus in"},
        {"\x1b[O", "focus out"},
        // Replies.
        {"\x1b[?62;4;22c", Reply(R::kPrimaryAttributes, {62, 4, 22})},
        {"\x1b_Gi=31;OK\x1b\\", Reply(R::kKittyGraphics, {31}, "OK")},
        {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", Reply(R::kKittyGraphics, {31}, "ENOTSUPPORTED:no")},
        {"\x1b[?1;0;256S", Reply(R::kGraphicsAttribute, {1, 0, 256})},
        {"\x1b[?2;0;1000;1000S", Reply(R::kGraphicsAttribute, {2, 0, 1000, 1000})},
        {"\x1b[4;960;1280t", Reply(R::kWindowReport, {4, 960, 1280})},
        {"\x1b[6;16;8t", Reply(R::kWindowReport, {6, 16, 8})},
        {"\x1b[?31u", Reply(R::kKeyboardFlags, {31})},
        {"\x1b[?1016;2$y", Reply(R::kModeReport, {1016, 2})},
        {"\x1b[12;40R", Reply(R::kCursorPosition, {12, 40})},
        {"\x1b]11;rgb:0000/0000/0000\x1b\\", Reply(R::kOsc, {11}, "rgb:0000/0000/0000")},
        {"\x1b]11;rgb:ffff/ffff/ffff\a", Reply(R::kOsc, {11}, "rgb:ffff/ffff/ffff")},
        {"\x1bP1$r0m\x1b\\", Reply(R::kDcs, {}, "1$r0m")},
        // Anything else is swallowed whole.
        {"\x1b[>1;4000;0c", ""},
        {"\x1b[?1;2;3X", ""},
        {"\x1b[9;9;9Q", ""},
        {"\x1b[2A", ""},
        {"\x1b_Xstuff\x1b\\", ""},
        {"\x1b^private\x1b\\", ""},
        {"\x1b[99;1:9u", ""},
        {"\x1b[57428u", ""},
        // Bracketed paste, whatever it holds.
        {"\x1b[200~hello\x1b[A\x03world\r\x1b[201~", "paste hello\x1b[A\x03world\r"},
        {"\x1b[200~\x1b[201~", "paste "},
    };
    // The bytes of a failing case, ESC named.
    for (const InputCase& c : cases) {
        std::string printable;
        for (const char ch : std::string_view(c.bytes)) {
            // A raw ESC in the failure message would be acted on by the terminal that shows it, so
            // it is spelled out. Other control bytes go through as they are.
            printable += ch == '\x1b' ? std::string("ESC") : std::string(1, ch);
        }
        EXPECT_EQ(Read(c.bytes), c.expected) << printable;
    }
}

TEST(TerminalInputTest, CtrlCReachesTheProgramAsByteThree) {
    // The same key four ways: the control byte, CSI u, modifyOtherKeys, and a Cyrillic layout
    // where the key's character is 1089 and its base-layout key is 99. The last must go by the 99,
    // or Ctrl+C would be lost on that layout.
    for (const char* bytes : {"\x03", "\x1b[99;5u", "\x1b[27;5;99~", "\x1b[1089::99;5u"}) {
        TerminalInput input;
        std::vector<TerminalEvent> events;
        input.Feed(bytes, events);
        // Stops here when nothing was read, since events[0] below would be out of range.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(MapPcKeyDown(events[0].key).key, "\x03") << Describe(events);
    }
}

TEST(TerminalInputTest, UnderTheKittyProtocolAHeldKeyIsAPressRepeatsAndARelease) {
    // The number after the colon in the modifier field is the event type: 1 or absent is a press,
    // 2 a repeat, 3 a release. With key releases on, a press gets no made-up release after it. In
    // 1089::99;1;1089 the key comes from the base layout (99, C, usage 6) and the text from the
    // last field, 1089 in UTF-8.
    const std::vector<InputCase> cases = {
        {"\x1b[97u", "down 4 'a'"},
        {"\x1b[97;1:1u", "down 4 'a'"},
        {"\x1b[97;1:2u", "repeat 4"},
        {"\x1b[97;1:3u", "up 4"},
        {"\x1b[103;2;71u", "down 10 m1 'G'"},
        {"\x1b[1089::99;1;1089u", "down 6 '\xd1\x81'"},
        {"\x1b[A", "down 82"},
        {"\x1b[1;1:2A", "repeat 82"},
        {"\x1b[1;1:3A", "up 82"},
        {"\x1b[1;3:3A", "up 82"},
        {"\x1b[20;3:3~", "up 66"},
        {"\x1b[13;1:3u", "up 40"},
        {"\x1b[57441;2:3u", "up 225"},
        // Bytes the protocol left as they are still come as a press and release.
        {"a", Key(usage::kA, 0, "a")},
    };
    // The message is the expected string, not the bytes, which hold raw ESC.
    for (const InputCase& c : cases) EXPECT_EQ(Read(c.bytes, true), c.expected) << c.expected;
}

TEST(TerminalInputTest, ALoneEscapeWaitsForTheHostsTimeout) {
    struct EscapeCase {
        const char* bytes;
        bool pending;
        std::string flushed;
    };
    // An ESC may be the Escape key or the start of a sequence, so the parser holds it until more
    // bytes or a flush decide. A prefix such as ESC [ or ESC O could also be Alt with that key,
    // and a flush reads it so; kA + 14 is O and kA + 15 is P, both shifted because they are
    // capitals. Once parameters have come, as in ESC [ 1 ; it can no longer be a key, so nothing
    // is pending and a flush gives nothing.
    const std::vector<EscapeCase> cases = {
        {"\x1b", true, Key(usage::kEscape)},
        {"\x1b\x1b", true, Key(usage::kEscape, kAlt)},
        {"\x1b[", true, Key(usage::kLeftBracket, kAlt)},
        {"\x1bO", true, Key(usage::kA + 14, kShift | kAlt)},
        {"\x1bP", true, Key(usage::kA + 15, kShift | kAlt)},
        {"\x1b\x1b[", true, Key(usage::kLeftBracket, kAlt)},
        {"\x1b[1;", false, ""},
        {"\x1b]11;rgb", false, ""},
        {"g", false, ""},
    };
    for (const EscapeCase& c : cases) {
        TerminalInput input;
        std::vector<TerminalEvent> events;
        input.Feed(c.bytes, events);
        EXPECT_EQ(input.EscapePending(), c.pending) << c.flushed;
        // Drops what Feed already gave, such as the key for "g", so that only the flush's own
        // events are compared.
        events.clear();
        input.FlushEscape(events);
        EXPECT_EQ(Describe(events), c.flushed);
    }
    // A flushed escape is gone: what follows reads on its own.
    TerminalInput input;
    std::vector<TerminalEvent> events;
    input.Feed("\x1b", events);
    input.FlushEscape(events);
    // Had the flush left the ESC behind, these two bytes would complete an Up arrow instead of
    // being two ordinary keys.
    input.Feed("[A", events);
    EXPECT_EQ(Describe(events), Key(usage::kEscape) + "; " + Key(usage::kLeftBracket, 0, "[") +
                                    "; " + Key(usage::kA, kShift, "A"));
}

// Sequences split anywhere read as if they had come whole.
TEST(TerminalInputTest, SplitAtAnyByteReadsTheSame) {
    // Picked for the places where a split hurts: inside UTF-8 characters, between the ESC and
    // backslash that end a string, between sequences that touch, and in a paste holding a false
    // start of its end marker and a doubled ESC before the real one.
    const std::vector<std::string> inputs = {
        "\x1b[1;3P",
        "\x1b\x1b[20~",
        "g\x1b[<0;100;200Mx\x1b[<0;100;200m",
        "\x1b[200~pasted \x1b[201 text\x1b\x1b[201~G",
        "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c",
        "\x1b]11;rgb:1/2/3\a\xc3\xa9\xe2\x82\xac",
        "\x1b[97;1:3u\x1b[M !!\x1bOA",
    };
    for (const std::string& bytes : inputs) {
        // The uncut reading is the reference, so this shows only that splitting changes nothing;
        // whether the reading itself is right is for the tables above.
        const std::string whole = Read(bytes);
        // Both parts are non-empty: the six bytes of the first input are cut after 1 to 5.
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            TerminalInput input;
            std::vector<TerminalEvent> events;
            input.Feed(std::string_view(bytes).substr(0, cut), events);
            input.Feed(std::string_view(bytes).substr(cut), events);
            EXPECT_EQ(Describe(events), whole) << "cut at " << cut;
        }
        TerminalInput input;
        std::vector<TerminalEvent> events;
        // The view points at the loop's own copy of the byte, gone after the iteration, so Feed
        // must copy whatever it keeps between calls.
        for (const char c : bytes) input.Feed(std::string_view(&c, 1), events);
        EXPECT_EQ(Describe(events), whole) << "byte by byte";
    }
}

TEST(TerminalInputTest, APasteIsOneEventNeverKeysAndKeepsAtMostItsLimit) {
    TerminalInput input;
    std::vector<TerminalEvent> events;
    input.Feed("\x1b[200~#10", events);
    input.Feed("2030\x1b", events);
    EXPECT_TRUE(events.empty());
    // Inside a paste an ESC may begin the end marker. Were it reported as pending, the host's
    // timeout would treat it as an Escape key.
    EXPECT_FALSE(input.EscapePending());
    input.Feed("[201", events);
    input.Feed("~", events);
    EXPECT_EQ(Describe(events), "paste #102030");

    events.clear();
    input.Feed("\x1b[200~", events);
    const std::string chunk(100000, 'x');
    // Sends at least 300000 bytes more than the limit, in chunks, so the limit is crossed while
    // the paste is still open.
    for (std::size_t sent = 0; sent < TerminalInput::kMostPasteBytes + 300000;
         sent += chunk.size()) {
        input.Feed(chunk, events);
    }
    input.Feed("\x1b[201~g", events);
    // One paste, then the press and release of g. The end marker must still be recognised after
    // the text stopped growing, or the g would be swallowed too.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::kPaste);
    EXPECT_EQ(events[0].text.size(), TerminalInput::kMostPasteBytes);
    EXPECT_EQ(Describe(events[1]), "down 10 'g'");
}

TEST(TerminalInputTest, AnOverLongStringIsDroppedToItsEnd) {
    TerminalInput input;
    std::vector<TerminalEvent> events;
    input.Feed("\x1bP", events);
    const std::string chunk(50000, 'q');
    // 200000 bytes in all, with no terminator yet.
    for (int i = 0; i < 4; ++i) input.Feed(chunk, events);
    // The terminator is split over two calls, and the key shares a call with its second half:
    // dropping the string must still track the ESC and must stop right after the backslash.
    input.Feed("\x1b", events);
    input.Feed("\\g", events);
    EXPECT_EQ(Describe(events), Key(kG, 0, "g"));
}

// A long string that comes a byte at a time is read on from where it stopped, not again from
// its start (which would take minutes here).
TEST(TerminalInputTest, ALongReplyByteByByteIsReadOnce) {
    std::string reply = "\x1b]52;c;";
    reply += std::string(60000, 'A');
    // Ends on the first half of the terminator, so the reply is still open when the loop is done.
    // Rescanning about 60000 bytes at each new byte would come to some 1.8 billion steps.
    reply += "\x1b";
    TerminalInput input;
    std::vector<TerminalEvent> events;
    for (const char c : reply) input.Feed(std::string_view(&c, 1), events);
    EXPECT_TRUE(events.empty());
    input.Feed("\\", events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].reply.kind, TerminalReply::Kind::kOsc);
    EXPECT_EQ(events[0].reply.values, std::vector<int>{52});
    // 60000 letters plus the "c;" before them; the 52 and its semicolon are taken off into values.
    EXPECT_EQ(events[0].reply.text.size(), 60002u);
}

// Random bytes never crash the parser nor hold it: after them, the ends of every kind of
// sequence and a key read as that key.
TEST(TerminalInputTest, RandomBytesNeverStopTheKeysAfterThem) {
    // The fixed seed makes each run produce the same bytes, so the trial number in a failure is
    // enough to find the input again.
    std::mt19937 random(28);
    // ESC is repeated to make sequences start often; the rest are introducers, parameters, finals,
    // terminators and pieces of UTF-8.
    const std::string alphabet =
        "\x1b\x1b\x1b[[O]_P;:?<~u0123456789AMmRtcSy$\a\\\x03\xc3\xa9\x80 g";
    for (int trial = 0; trial < 5000; ++trial) {
        std::string bytes;
        const int length = static_cast<int>(random() % 48);
        for (int i = 0; i < length; ++i) {
            // One byte in four is any value at all, zero included; the others come from the
            // alphabet, since uniform bytes would seldom form a sequence.
            bytes.push_back(random() % 4 == 0 ? static_cast<char>(random() & 0xFF)
                                              : alphabet[random() % alphabet.size()]);
        }
        TerminalInput input;
        // Both modes get half of the trials. The final g is a plain byte, so it gives a press and
        // a release in either.
        input.SetKeyReleases(trial % 2 == 0);
        std::vector<TerminalEvent> events;
        for (std::size_t at = 0; at < bytes.size();) {
            // Pieces of 1 to 8 bytes; substr shortens the last one, and at may then pass the end,
            // which stops the loop.
            const std::size_t n = 1 + random() % 8;
            input.Feed(std::string_view(bytes).substr(at, n), events);
            at += n;
        }
        input.FlushEscape(events);
        events.clear();
        // Closes whatever the random bytes left open: ESC backslash or BEL ends a string, and ESC
        // [201~ ends a paste. Where nothing was open these may read as keys, so the events are
        // cleared before the g that counts.
        input.Feed("\x1b\\\a\x1b[201~", events);
        input.FlushEscape(events);
        events.clear();
        input.Feed("g", events);
        EXPECT_EQ(Describe(events), Key(kG, 0, "g")) << trial;
    }
}

TEST(TerminalInputTest, MouseReportsMapToTheScreenPixelUnderThem) {
    // A terminal of 1288 x 968 pixels in cells of 7 x 15 (the picture at scale 2 at (4, 4)).
    TerminalPointerGeometry geometry;
    geometry.width_px = 1288;
    geometry.height_px = 968;
    geometry.cellWidth_px = 7;
    geometry.cellHeight_px = 15;
    // 640 x 480 doubled is 1280 x 960, which leaves a bar of 4 pixels on each side.
    geometry.picture = FitPicture(1288, 968);
    const auto at = [&](int x, int y, bool pixels) {
        // Set on the shared geometry at each call, so the checks do not depend on their order. The
        // cell size matters only when this is false.
        geometry.pixelReports = pixels;
        const ScreenPoint p =
            TerminalMouseToScreen({TerminalMouse::Action::kPress, 1, x, y}, geometry);
        return std::to_string(p.x) + "," + std::to_string(p.y);
    };
    EXPECT_EQ(at(4, 4, true), "0,0");
    // Pixels 4 and 5 both cover screen pixel 0, and 6 begins the next: (6 - 4) / 2 = 1. At the far
    // edge (1283 - 4) / 2 rounds down to 639.
    EXPECT_EQ(at(5, 5, true), "0,0");
    EXPECT_EQ(at(6, 6, true), "1,1");
    EXPECT_EQ(at(1283, 963, true), "639,479");
    EXPECT_EQ(at(0, 0, true), "0,0");  // on the black bars: the nearest pixel
    EXPECT_EQ(at(2000, 2000, true), "639,479");
    // Cell (10, 20)'s centre is pixel (73, 307): screen (34, 151).
    EXPECT_EQ(at(10, 20, false), "34,151");
}

}  // namespace
}  // namespace tvq
