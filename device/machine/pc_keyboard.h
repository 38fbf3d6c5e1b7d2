// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/machine/keyboard_buffer.h"
#include "device/machine/pc_keys.h"

namespace tvq {

// The keyboard of the machine: turns a host's key events into the PC's type-ahead buffer and
// typematic repeat. The host's own repeats and the text they cause are ignored; an ordinary
// key's character comes with its key-down (PcKeyEvent::text) or from the text event that
// directly follows it. Text that no key-down precedes (an input method's commit, a synthetic
// typist) is typed without repeat.
class PcKeyboard {
public:
    void KeyDown(const PcKeyEvent& key, std::uint64_t now_ms);
    // The host repeated a held key on its own schedule: ignored, and so is its text.
    void HostRepeat();
    // Stops the key's repeat and takes back its repeat that still waits unread: a held key
    // takes no step after it is let go.
    void KeyUp(int usage);
    // Text typed by the layout, UTF-8.
    void TextInput(std::string_view utf8);
    void FocusLost() { buffer_.ReleaseAll(); }

    void Tick(std::uint64_t now_ms) { buffer_.Tick(now_ms); }
    std::string Pop() { return buffer_.Pop(); }
    bool Empty() const { return buffer_.Empty(); }
    std::size_t Size() const { return buffer_.Size(); }
    // When the held key repeats next, or kNever_ms when nothing repeats.
    std::uint64_t NextRepeat_ms() const { return buffer_.NextRepeat_ms(); }

private:
    // What to do with a text event, decided by the keyboard event just before it.
    enum class NextText {
        kStandalone,  // no key-down just before: type it
        kBind,        // an ordinary key's character: queue it and let the key repeat it
        kDrop,        // caused by a host repeat or by a key that gave its key string itself
    };
    void TypeText(std::string_view utf8, NextText disposition);

    KeyboardBuffer buffer_{};
    NextText nextText_ = NextText::kStandalone;
    int lastUsage_ = 0;
};

}  // namespace tvq
