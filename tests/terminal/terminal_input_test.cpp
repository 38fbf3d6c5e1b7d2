// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The bytes a terminal sends, read into key, mouse, paste and reply events.

#include "device/terminal/terminal_input.h"

#include <gtest/gtest.h>

namespace tvq {
namespace {

TEST(TerminalInputTest, CtrlCIsByteThreeAsTheCKeyWithCtrl) {
    TerminalInput input;
    std::vector<TerminalEvent> events;
    input.Feed("\x03", events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TerminalEvent::Kind::kKeyDown);
    EXPECT_EQ(events[0].key.usage, usage::kA + 2);
    EXPECT_EQ(events[0].key.modifiers, keymod::kCtrl);
    EXPECT_EQ(MapPcKeyDown(events[0].key).key, "\x03");
    EXPECT_EQ(events[1].kind, TerminalEvent::Kind::kKeyUp);
}

}  // namespace
}  // namespace tvq
