// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/color_paste.h"

#include <cstddef>

namespace tvq {

namespace {

// Turns pasted text into a colour, the colour into meter levels, and the levels into mouse
// presses. ParseColorText strips what surrounds the text and picks the hex or the rgb reader, and
// the first thing that does not fit gives an empty result. LevelsOf and PastePresses share the
// meter order blue, green, red, which ties a level to its strip. Nothing is kept between calls.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Takes at most six characters, the room in values; ParseColorText checks the length before it
// calls.
std::optional<Color8> ParseHex(std::string_view digits) {
    int values[6] = {};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return std::nullopt;
    }
    // A single digit stands for itself doubled, and times 17 does that: 8 gives 136, which is 88
    // in hexadecimal.
    if (digits.size() == 3) return Color8{values[0] * 17, values[1] * 17, values[2] * 17};
    if (digits.size() == 6) {
        return Color8{values[0] * 16 + values[1], values[2] * 16 + values[3],
                      values[4] * 16 + values[5]};
    }
    return std::nullopt;
}

// One component of rgb(): a whole number, then "%" or not; `rest` moves past it.
struct Component {
    int value = 0;
    bool percent = false;
};
std::optional<Component> ReadComponent(std::string_view& rest) {
    rest = TrimSpaces(rest);
    std::size_t length = 0;
    int value = 0;
    while (length < rest.size() && rest[length] >= '0' && rest[length] <= '9') {
        value = value * 10 + (rest[length] - '0');
        // Tested inside the loop, so a long row of digits is refused before it can overflow the
        // int.
        if (value > 255) return std::nullopt;
        ++length;
    }
    if (length == 0) return std::nullopt;
    Component component{value, false};
    if (length < rest.size() && rest[length] == '%') {
        component.percent = true;
        ++length;
        if (value > 100) return std::nullopt;
    }
    rest.remove_prefix(length);
    return component;
}

std::optional<Color8> ParseRgb(std::string_view inside) {
    Component components[3] = {};
    bool commas = false;
    for (int i = 0; i < 3; ++i) {
        const std::optional<Component> component = ReadComponent(inside);
        if (!component) return std::nullopt;
        components[i] = *component;
        if (components[i].percent != components[0].percent) return std::nullopt;
        // Looked at before the trim, which would remove the space that may be the only separator.
        const bool spaced = !inside.empty() && IsSpace(inside.front());
        inside = TrimSpaces(inside);
        if (i == 2) break;
        const bool comma = !inside.empty() && inside.front() == ',';
        if (i == 0) {
            // The first gap decides for the second: "1, 2, 3" and "1 2 3" pass, "1, 2 3" does not.
            commas = comma;
        } else if (comma != commas) {
            return std::nullopt;
        }
        if (comma) {
            inside.remove_prefix(1);
        } else if (!spaced) {
            return std::nullopt;
        }
    }
    // Whatever follows the third number, such as a fourth one, makes the text no colour.
    if (!inside.empty()) return std::nullopt;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Rounds to the nearest in whole numbers: 50% gives (25500 + 100) / 200 = 128.
        values[i] = components[i].percent ? (components[i].value * 255 * 2 + 100) / 200
                                          : components[i].value;
    }
    return Color8{values[0], values[1], values[2]};
}

}  // namespace

std::optional<Color8> ParseColorText(std::string_view text) {
    // One line end after the text, then spaces either side.
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
        if (text.size() != 3 && text.size() != 6) return std::nullopt;
        return ParseHex(text);
    }
    if (text.size() == 6) return ParseHex(text);
    // Both tests together mean at least five characters, so the length below cannot wrap under
    // zero; "rgb()" leaves an empty inside, which ReadComponent refuses.
    if (StartsWithNoCase(text, "rgb(") && text.back() == ')') {
        return ParseRgb(text.substr(4, text.size() - 5));
    }
    return std::nullopt;
}

// Rounds each channel and turns the order round, as Color8 has red first: a channel of 128 gives
// 16383 / 510 = 32.
std::array<int, kMeterCount> LevelsOf(const Color8& color) {
    return {LevelOf8Bits(color.blue), LevelOf8Bits(color.green), LevelOf8Bits(color.red)};
}

int LevelPressRow(int level) {
    // A press at row y stores 63 - (y - kMeterTop) / kLevelRowHeight, rounded, and raises it;
    // level k is left by the rows around kMeterBottom - kLevelRowHeight * k. Level 0 has only
    // the two rows above kMeterBottom, the raising row's edge.
    if (level <= 0) return kMeterBottom - 1;
    return kMeterBottom - kLevelRowHeight * level;
}

PressPlan PastePresses(const std::array<int, kMeterCount>& levels, std::optional<Meter> selected) {
    // The middle of a strip's width.
    const auto stripX = [](std::size_t meter) {
        return kMeterPlaces[meter].frameLeft + kStripWidth / 2;
    };
    PressPlan plan;
    for (std::size_t meter = 0; meter < kMeterPlaces.size(); ++meter) {
        plan.presses[plan.count++] = {stripX(meter), LevelPressRow(levels[meter])};
    }
    // Above the strip a press only selects the strip's channel.
    if (selected) {
        // Has to come last: the strip presses before it move the selection.
        plan.presses[plan.count++] = {stripX(static_cast<std::size_t>(*selected)), kStripTop / 2};
    }
    return plan;
}

}  // namespace tvq
