// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/keyboard_buffer.h"

#include <algorithm>

namespace tvq {

void KeyboardBuffer::Press(int physicalKey, std::string_view key, std::uint64_t now_ms) {
    repeating_ = true;
    repeatKey_ = physicalKey;
    repeatText_.assign(key);
    pressedAt_ms_ = now_ms;
    repeatsDone_ = 0;
    repeatQueued_ = false;
    if (!key.empty()) Push(key);
}

void KeyboardBuffer::Bind(int physicalKey, std::string_view key) {
    // Still queued when the key went up before its text arrived; it then just does not repeat.
    if (physicalKey != repeatKey_ || !repeatText_.empty() || key.empty()) return;
    repeatText_.assign(key);
    Push(key);
}

void KeyboardBuffer::Type(std::string_view key) {
    if (!key.empty()) Push(key);
}

void KeyboardBuffer::Release(int physicalKey) {
    if (repeating_ && physicalKey == repeatKey_) repeating_ = false;
}

void KeyboardBuffer::WithdrawRepeat(int physicalKey) {
    if (!repeating_ || physicalKey != repeatKey_ || !repeatQueued_) return;
    if (popped_ > lastRepeat_ || lastRepeat_ + 1 != pushed_) return;  // taken, or not the newest
    --count_;
    --pushed_;
    repeatQueued_ = false;
}

void KeyboardBuffer::ReleaseAll() {
    repeating_ = false;
}

void KeyboardBuffer::Tick(std::uint64_t now_ms) {
    if (!repeating_ || repeatText_.empty()) return;
    if (now_ms < pressedAt_ms_ + kRepeatDelayMs) return;
    // Repeats due so far, counted directly so that a long gap between ticks costs nothing.
    const std::uint64_t sinceFirst_ms = now_ms - pressedAt_ms_ - kRepeatDelayMs;
    const std::uint64_t due = sinceFirst_ms * kRepeatPeriodDenominator / kRepeatPeriodNumerator + 1;
    if (due == repeatsDone_) return;
    repeatsDone_ = due;
    // Repeats that fall due while the last one still waits are dropped: a reader slower than
    // the repeat never builds a backlog that would go on stepping after the release.
    if (repeatQueued_ && popped_ <= lastRepeat_) return;
    const std::uint64_t number = pushed_;
    if (Push(repeatText_)) {
        repeatQueued_ = true;
        lastRepeat_ = number;
    }
}

std::uint64_t KeyboardBuffer::NextRepeat_ms() const {
    if (!repeating_ || repeatText_.empty()) return kNever_ms;
    // Repeat n (counting from 0) falls due n * period after the first, rounded up to the ms.
    const std::uint64_t afterFirst_ms =
        (repeatsDone_ * kRepeatPeriodNumerator + kRepeatPeriodDenominator - 1) /
        kRepeatPeriodDenominator;
    return pressedAt_ms_ + kRepeatDelayMs + afterFirst_ms;
}

std::string KeyboardBuffer::Pop() {
    if (count_ == 0) return {};
    const Slot& slot = ring_[head_];
    std::string key(slot.bytes.data(), slot.length);
    head_ = (head_ + 1) % kCapacity;
    --count_;
    ++popped_;
    return key;
}

bool KeyboardBuffer::Push(std::string_view key) {
    if (count_ == kCapacity) return false;  // a full buffer drops the key, as the PC's does
    Slot& slot = ring_[(head_ + count_) % kCapacity];
    slot.length = static_cast<std::uint8_t>(std::min(key.size(), slot.bytes.size()));
    std::copy_n(key.begin(), slot.length, slot.bytes.begin());
    ++count_;
    ++pushed_;
    return true;
}

}  // namespace tvq
