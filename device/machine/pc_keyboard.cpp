// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/pc_keyboard.h"

#include "device/machine/cp437_text.h"

namespace tvq {

void PcKeyboard::KeyDown(const PcKeyEvent& key, std::uint64_t now_ms) {
    const KeyMapping mapping = MapPcKeyDown(key);
    lastUsage_ = key.usage;
    nextText_ = mapping.kind == KeyMapping::Kind::kText ? NextText::kBind : NextText::kDrop;
    buffer_.Press(lastUsage_, mapping.key, now_ms);
    if (!key.text.empty()) {
        // The host knew the text at once; nothing of it is to come separately.
        const NextText disposition = nextText_;
        nextText_ = NextText::kDrop;
        TypeText(key.text, disposition);
    }
}

void PcKeyboard::HostRepeat() {
    nextText_ = NextText::kDrop;
}

void PcKeyboard::KeyUp(int usage) {
    nextText_ = NextText::kStandalone;
    buffer_.WithdrawRepeat(usage);
    buffer_.Release(usage);
}

void PcKeyboard::TextInput(std::string_view utf8) {
    // Text after a key that gave its key directly (Alt+letter, keypad digits: X11 still
    // sends their text) or after a host repeat is dropped.
    const NextText disposition = nextText_;
    nextText_ = NextText::kStandalone;
    TypeText(utf8, disposition);
}

void PcKeyboard::TypeText(std::string_view utf8, NextText disposition) {
    if (disposition == NextText::kDrop) return;
    const std::string bytes = Utf8ToCp437(utf8);
    std::size_t typed = 0;
    if (disposition == NextText::kBind && !bytes.empty()) {
        buffer_.Bind(lastUsage_, std::string_view(bytes).substr(0, 1));
        typed = 1;
    }
    for (; typed < bytes.size(); ++typed) buffer_.Type(std::string_view(bytes).substr(typed, 1));
}

}  // namespace tvq
