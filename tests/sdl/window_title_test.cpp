// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The title in X11's STRING properties: Latin-1, never the UTF-8 bytes.
#include "device/sdl/window_title.h"

#include <gtest/gtest.h>

#include <string>

namespace tvq {
namespace {

TEST(TitleLatin1, KeepsLatin1WritesDashesAsHyphensAndMarksTheRest) {
    const struct {
        const char* utf8;
        std::string latin1;
    } cases[] = {
        {"telvardiquosmena \u2014 #00FF00", "telvardiquosmena - #00FF00"},
        {"a\u2013b\u2212c", "a-b-c"},
        {"caf\u00e9 \u00ff", "caf\xe9 \xff"},
        {"\u20ac5 \U0001F600", "?5 ?"},
        {"x\xC3(y", "x?(y"},  // malformed: the broken byte alone is lost
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleLatin1(c.utf8), c.latin1) << c.utf8;
}

}  // namespace
}  // namespace tvq
