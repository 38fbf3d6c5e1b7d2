// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/headless/headless_commands.h"

#include <charconv>
#include <optional>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/key_names.h"

namespace tvq {

namespace {

// Turns one line of script text into a HeadlessCommand, keeping no state between calls. The line
// is trimmed and split into words, and the first word picks the branch that checks the rest.
// Helpers pass views into the caller's text, while the file name, pasted text and error are copied
// into strings the result owns. A line that fits no form comes back as kInvalid with the line
// quoted in its message, so the parser reports bad input without printing or throwing.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The loop condition trims again before each word, so runs of blanks give no empty words: "click
// 5 7" yields "click", "5" and "7".
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = Trim(text)).empty()) {
        std::size_t end = 0;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

// Folds ASCII capitals in `word` only, so `command` must be given in lower case.
bool IsWord(std::string_view word, std::string_view command) {
    if (word.size() != command.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c =
            word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != command[i]) return false;
    }
    return true;
}

// A whole decimal number from `low` to `high`.
std::optional<int> Number(std::string_view word, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12px"; a number too large for int arrives as an error.
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

HeadlessCommand Invalid(std::string_view line, std::string_view why) {
    HeadlessCommand command;
    command.kind = HeadlessCommand::Kind::kInvalid;
    command.error = "\"" + std::string(line) + "\": " + std::string(why);
    return command;
}

}  // namespace

HeadlessCommand ParseHeadlessCommand(std::string_view line) {
    line = Trim(line);
    HeadlessCommand command;
    // Also guarantees that Words finds at least one word, which the front() below needs.
    if (line.empty() || line.front() == '#') return command;
    const std::vector<std::string_view> words = Words(line);
    const std::string_view verb = words.front();
    if (IsWord(verb, "click")) {
        // The word count is tested before words[1] is touched, and a wrong count ends in the same
        // message as a bad number.
        const auto x = words.size() == 3 ? Number(words[1], 0, kScreenWidth - 1) : std::nullopt;
        const auto y = words.size() == 3 ? Number(words[2], 0, kScreenHeight - 1) : std::nullopt;
        if (!x || !y) return Invalid(line, "click takes X (0 to 639) and Y (0 to 479)");
        command.kind = HeadlessCommand::Kind::kClick;
        command.x = *x;
        command.y = *y;
        return command;
    }
    if (IsWord(verb, "release")) {
        if (words.size() != 1) return Invalid(line, "release takes nothing");
        command.kind = HeadlessCommand::Kind::kRelease;
        return command;
    }
    if (IsWord(verb, "wait")) {
        const auto wait_ms =
            words.size() == 2 ? Number(words[1], 0, kMaxHeadlessWait_ms) : std::nullopt;
        if (!wait_ms) return Invalid(line, "wait takes milliseconds (0 to 86400000)");
        command.kind = HeadlessCommand::Kind::kWait;
        command.wait_ms = *wait_ms;
        return command;
    }
    // The line is trimmed, so the verb sits at its very start and its length is where the rest
    // begins: "shot my pic.png" gives "my pic.png".
    if (IsWord(verb, "shot")) {
        // The file is the rest of the line, spaces and all.
        const std::string_view file = Trim(line.substr(verb.size()));
        if (file.empty()) return Invalid(line, "shot takes a file name");
        command.kind = HeadlessCommand::Kind::kShot;
        command.file = std::string(file);
        return command;
    }
    if (IsWord(verb, "paste")) {
        // The text is the rest of the line, as the clipboard would hold it.
        const std::string_view text = Trim(line.substr(verb.size()));
        if (text.empty()) return Invalid(line, "paste takes the text to paste");
        command.kind = HeadlessCommand::Kind::kPaste;
        command.text = std::string(text);
        return command;
    }
    // Key names are tried last, so a command word wins over a key of the same name.
    if (words.size() == 1) {
        if (std::optional<PcKeyEvent> key = ParseKeyChord(verb)) {
            command.kind = HeadlessCommand::Kind::kKey;
            command.key = std::move(*key);
            return command;
        }
    }
    return Invalid(line, "unknown command");
}

}  // namespace tvq
