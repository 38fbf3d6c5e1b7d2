// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/web/web_keys.h"

#include <string_view>

#include "device/machine/cp437_text.h"
#include "device/machine/key_names.h"

namespace tvq {

namespace {

// The one code point of `utf8`, or 0 when it is empty, malformed or more than one.
char32_t SingleCodePoint(std::string_view utf8) {
    if (utf8.empty()) return 0;
    std::size_t i = 0;
    const char32_t c = NextCodePoint(utf8, i);
    return c != kNoCodePoint && i == utf8.size() ? c : 0;
}

}  // namespace

int WebCodeToUsage(const std::string& code) {
    // Every code names its key in more than one letter ("KeyA"); the one-letter names the
    // table also knows are the ones people write.
    return code.size() > 1 ? KeyNameToUsage(code) : 0;
}

PcKeyEvent ToPcKeyEvent(const WebKeyEvent& event) {
    PcKeyEvent key;
    key.usage = WebCodeToUsage(event.code);
    const char32_t character = SingleCodePoint(event.key);
    if (character >= 0x20 && character != 0x7F) {
        key.symbol = character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
        key.text = event.key;
    }
    key.breakKey = event.key == "Pause" || event.key == "Cancel";
    key.modifiers = (event.shift ? keymod::kShift : 0u) | (event.ctrl ? keymod::kCtrl : 0u) |
                    (event.leftAlt ? keymod::kLeftAlt : 0u) |
                    (event.rightAlt ? keymod::kRightAlt : 0u) |
                    (event.numLock ? keymod::kNumLock : 0u);
    return key;
}

}  // namespace tvq
