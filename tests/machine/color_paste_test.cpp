// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Pasted text read as a colour, its nearest 64 levels, and the presses that set them.
#include "device/machine/color_paste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "pointer/pointer_commands.h"

namespace tvq {
namespace {

TEST(ParseColorText, ReadsTheUsualWaysOfWritingAColour) {
    struct Case {
        const char* text;
        std::optional<Color8> color;
    };
    const Color8 orange{255, 128, 0};
    const Case cases[] = {
        {"#FF8000", orange},
        {"#ff8000", orange},
        {"FF8000", orange},
        {"ff8000", orange},
        {"#F80", Color8{255, 136, 0}},
        {"#f80", Color8{255, 136, 0}},
        {"rgb(255, 128, 0)", orange},
        {"rgb(255,128,0)", orange},
        {"rgb(255 128 0)", orange},
        {"RGB( 255 , 128 , 0 )", orange},
        {"Rgb(255  128\t0)", orange},
        {"rgb(100%, 50%, 0%)", orange},  // 50% is 127.5, rounded up
        {"rgb(100% 50% 0%)", orange},
        {"rgb(0%, 1%, 99%)", Color8{0, 3, 252}},
        {"  #FF8000  ", orange},
        {"#FF8000\n", orange},
        {"\t#FF8000 \r\n", orange},
        {"rgb(255, 128, 0)\n", orange},
        {"#000000", Color8{0, 0, 0}},
        {"#FFFFFF", Color8{255, 255, 255}},
        // Not colours.
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"nonsense", std::nullopt},
        {"#FF800", std::nullopt},
        {"#FF80000", std::nullopt},
        {"FF80", std::nullopt},
        {"F80", std::nullopt},
        {"#GG8000", std::nullopt},
        {"# FF8000", std::nullopt},
        {"#FF 8000", std::nullopt},
        {"#FF8000\n\n", std::nullopt},
        {"\n#FF8000", std::nullopt},
        {"#FF8000 x", std::nullopt},
        {"orange", std::nullopt},
        {"rgb(256, 0, 0)", std::nullopt},
        {"rgb(101%, 0%, 0%)", std::nullopt},
        {"rgb(255, 128)", std::nullopt},
        {"rgb(255, 128, 0, 1)", std::nullopt},
        {"rgb(255 128 0 / 50%)", std::nullopt},
        {"rgb(255, 128 0)", std::nullopt},  // commas or spaces, not both
        {"rgb(255 128, 0)", std::nullopt},
        {"rgb(100%, 128, 0)", std::nullopt},  // numbers or percentages, not both
        {"rgb(-1, 0, 0)", std::nullopt},
        {"rgb(1.5, 0, 0)", std::nullopt},
        {"rgb(255, 128, 0", std::nullopt},
        {"rgb 255, 128, 0)", std::nullopt},
        {"rgba(255, 128, 0)", std::nullopt},
        {"rgb(,,)", std::nullopt},
        {"rgb(1%2% 3%)", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseColorText(c.text), c.color) << '"' << c.text << '"';
    }
}

TEST(LevelOf8Bits, RoundsToTheNearestOf64AtTheEdges) {
    struct Case {
        int value;
        int level;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{127, 31}, Case{128, 32},
                         Case{252, 62}, Case{253, 63}, Case{255, 63}}) {
        EXPECT_EQ(LevelOf8Bits(c.value), c.level) << c.value;
    }
    // Each level's own 8-bit value comes back to it, and no value leaves 0..63.
    for (int level = 0; level < 64; ++level) {
        EXPECT_EQ(LevelOf8Bits((level * 255 + 31) / 63), level);
    }
    for (int value = 0; value < 256; ++value) {
        EXPECT_EQ(LevelOf8Bits(value), (value * 63 + 127) / 255) << value;
    }
    const std::array<int, kMeterCount> levels = LevelsOf({255, 128, 0});
    EXPECT_EQ(levels, (std::array<int, kMeterCount>{0, 32, 63}));  // blue, green, red
}

// The row of each level's press, against the program's own rule: the level under the
// pointer is stored and raised by one, and a stored 63 beeps.
TEST(PastePresses, EachLevelsRowLeavesThatLevelWithoutABeep) {
    for (int level = 0; level < 64; ++level) {
        const int y = LevelPressRow(level);
        EXPECT_GT(y, kMeterTop) << level;  // inside the level rows
        EXPECT_LT(y, kMeterBottom) << level;
        const std::int32_t stored = LevelUnderPointer(y);
        EXPECT_NE(stored, 63) << level;
        EXPECT_EQ(std::min(stored + 1, 63), level) << level;
    }
}

TEST(PastePresses, PressEachStripThenAboveTheStripSelectedBefore) {
    const PressPlan plan = PastePresses({0, 32, 63}, Meter::kGreen);
    ASSERT_EQ(plan.count, 4u);
    const auto& presses = plan.presses;
    for (std::size_t meter = 0; meter < kMeterPlaces.size(); ++meter) {
        // Inside the strip, the pixel column left of its edge included.
        EXPECT_GE(presses[meter].x, kMeterPlaces[meter].frameLeft - 1);
        EXPECT_LE(presses[meter].x, kMeterPlaces[meter].frameLeft + kStripWidth);
    }
    EXPECT_EQ(presses[0].y, LevelPressRow(0));
    EXPECT_EQ(presses[1].y, LevelPressRow(32));
    EXPECT_EQ(presses[2].y, LevelPressRow(63));
    EXPECT_EQ(presses[3].x, presses[1].x);
    EXPECT_LT(presses[3].y, kStripTop - 1);  // above the "v" row: a selection alone
    // Nothing marked (before the first selection): the red press leaves red selected, as the
    // program starts.
    EXPECT_EQ(PastePresses({0, 32, 63}, std::nullopt).count, 3u);
}

}  // namespace
}  // namespace tvq
