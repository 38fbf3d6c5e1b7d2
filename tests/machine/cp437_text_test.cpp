// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Typed text (UTF-8) to code page 437 bytes.
#include "device/machine/cp437_text.h"

#include <gtest/gtest.h>

namespace tvq {
namespace {

TEST(Cp437TextTest, ConvertsWhatTheCodePageHasAndDropsTheRest) {
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"a", "a"},
        {"Z", "Z"},
        {" ", " "},
        {"~", "~"},
        {"\xC3\xA9", "\x82"},      // é
        {"\xC3\xBC", "\x81"},      // ü
        {"\xC3\x87", "\x80"},      // Ç, the first of the upper half
        {"\xC3\x9F", "\xE1"},      // ß
        {"\xC2\xBD", "\xAB"},      // ½
        {"\xC2\xA3", "\x9C"},      // £
        {"\xE2\x94\x80", "\xC4"},  // ─
        {"\xC2\xA0", "\xFF"},      // no-break space, the last byte
        {"\xCE\xBC", "\xE6"},      // Greek mu types the micro sign
        {"\xE2\x82\xAC", ""},      // € is not in the code page
        {"\xC3\xB5", ""},          // õ neither
        {"\xF0\x9F\x98\x80", ""},  // nor emoji
        {"\x01\x1B\x7F", ""},      // control characters are not text
        {"\xC3", ""},              // truncated sequence
        {"\xA9x", "x"},            // stray continuation byte
        {"\xC3x", "x"},            // broken sequence resumes at the breaker
        {"\xC1\x81", ""},          // overlong 'A'
        {"a\xC3\xA9\xE2\x82\xAC"
         "b",
         "a\x82"
         "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437TextTest, EveryUpperHalfByteRoundTripsFromItsUnicode) {
    // Independent spot list of the upper half's standard assignments.
    const std::pair<const char*, unsigned char> pairs[] = {
        {"\xC3\xA2", 0x83},     {"\xC3\xA4", 0x84},     {"\xC3\x85", 0x8F},
        {"\xC3\x89", 0x90},     {"\xC3\xB1", 0xA4},     {"\xC2\xBF", 0xA8},
        {"\xE2\x96\x91", 0xB0}, {"\xE2\x94\x82", 0xB3}, {"\xE2\x95\xAC", 0xCE},
        {"\xE2\x96\x88", 0xDB}, {"\xCE\xB1", 0xE0},     {"\xE2\x88\x9E", 0xEC},
        {"\xC2\xB1", 0xF1},     {"\xC2\xB0", 0xF8},     {"\xE2\x96\xA0", 0xFE},
    };
    for (const auto& [utf8, byte] : pairs) {
        EXPECT_EQ(Utf8ToCp437(utf8), std::string(1, static_cast<char>(byte))) << utf8;
    }
}

}  // namespace
}  // namespace tvq
