// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The page names the selected meter to a screen reader from the presented frame alone.
#include "device/web/web_caption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "device/mouse_interrupt.h"
#include "device/testing/headless_screen.h"

namespace tvq {
namespace {

// The frame after start-up and `keys`, the arrow drawn where the driver put it.
std::vector<std::uint32_t> FrameAfter(const std::vector<std::string>& keys) {
    HeadlessScreen screen;
    screen.SetClock(36000.0);
    NoMouseDriver noMouse;
    Program program(screen, noMouse);
    program.StartUpBeforeMainLoop();
    for (const std::string& key : keys) screen.QueueKey(key);
    while (screen.PendingKeys() > 0) program.MainLoopPass();
    screen.PresentNow();
    return screen.LastPresentedFrame();
}

TEST(SelectedCaption, IsTheCaptionInTheSelectedInk) {
    const std::string up("\0H", 2);
    struct Case {
        std::vector<std::string> keys;
        int selected;
    };
    const Case cases[] = {
        {{"G"}, 1}, {{"B", up}, 0}, {{"G", "R"}, 2}, {{"b", "Z"}, 0}, {{"G", "X"}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> frame = FrameAfter(c.keys);
        EXPECT_EQ(SelectedCaption(frame.data()), c.selected) << c.keys.front();
    }
}

TEST(SelectedCaption, NoneBeforeAnySelectionIsShown) {
    const std::vector<std::uint32_t> frame = FrameAfter({});
    EXPECT_EQ(SelectedCaption(frame.data()), -1);
    // A frame of one colour has no caption at all.
    const std::vector<std::uint32_t> blank(static_cast<std::size_t>(kScreenWidth) * kScreenHeight,
                                           0xFF0000C2u);
    EXPECT_EQ(SelectedCaption(blank.data()), -1);
}

// The arrow over a caption (black and white) does not make it stand out.
TEST(SelectedCaption, TheArrowIsNoInk) {
    std::vector<std::uint32_t> frame = FrameAfter({"G"});
    for (int y = 400; y < 416; ++y) {
        for (int x = 32; x < 40; ++x)
            frame[static_cast<std::size_t>(y) * kScreenWidth + x] = 0xFFFFFFFFu;
    }
    EXPECT_EQ(SelectedCaption(frame.data()), 1);
}

}  // namespace
}  // namespace tvq
