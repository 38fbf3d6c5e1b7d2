// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/machine/never.h"

namespace tvq {

// The PC keyboard as the program sees it: a type-ahead buffer of 15 keys and the keyboard's
// own typematic repeat. The host's key repeat is not used, so a held key behaves the same on
// every desktop: the first repeat 500 ms after the press, then 10.9 per second. Only the most
// recently pressed key repeats, and releasing it stops the repeat. A repeat is not queued
// while an earlier repeat of the same press still waits unread, so a held key steps at the
// reader's pace and stops within one key of its release, however long it was held. Keys
// typed as separate presses queue up to 15; beyond that they are dropped.
//
// Times are milliseconds of any steady clock; physical keys are named by any integer that
// stays the same from press to release (hosts pass the key's USB HID usage).
class KeyboardBuffer {
public:
    static constexpr std::size_t kCapacity = 15;
    static constexpr std::uint64_t kRepeatDelayMs = 500;
    // 10.9 repeats a second: the n-th repeat after the first comes n * 10000 / 109 ms later.
    static constexpr std::uint64_t kRepeatPeriodNumerator = 10000;
    static constexpr std::uint64_t kRepeatPeriodDenominator = 109;

    // A physical key went down (not a host repeat). It becomes the repeating key; `key` is
    // what it types, or empty when that is not known yet (see Bind) or it types nothing.
    void Press(int physicalKey, std::string_view key, std::uint64_t now_ms);
    // The text of the key just pressed arrived later (the host sends it after the key-down).
    // Queues it and lets the key repeat it while held; ignored unless `physicalKey` is the
    // most recent press and has no key yet.
    void Bind(int physicalKey, std::string_view key);
    // A key that no physical key stays down for (e.g. the rest of a composed text).
    void Type(std::string_view key);
    void Release(int physicalKey);
    // The key went up: if its last repeat still waits unread and nothing was queued after
    // it, it is taken back, so that a key let go during the program's step takes no further
    // step (and sounds no further beep). Call before Release.
    void WithdrawRepeat(int physicalKey);
    // Stops any repeat, e.g. when the window loses the keyboard and releases cannot be seen.
    void ReleaseAll();

    // Queues the repeat that has fallen due up to `now_ms`, unless an earlier one of the same
    // press still waits.
    void Tick(std::uint64_t now_ms);
    // When the next repeat falls due, or kNever_ms when no key repeats.
    std::uint64_t NextRepeat_ms() const;

    // The oldest key, or "" when none waits.
    std::string Pop();
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }

private:
    // False when the buffer was full and the key dropped.
    bool Push(std::string_view key);

    struct Slot {
        std::array<char, 2> bytes{};
        std::uint8_t length = 0;
    };
    std::array<Slot, kCapacity> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::uint64_t pushed_ = 0;  // keys ever queued; the n-th queued key is number n - 1
    std::uint64_t popped_ = 0;  // keys ever taken

    bool repeating_ = false;  // a key is held and is the most recent press
    int repeatKey_ = 0;
    std::string repeatText_{};
    std::uint64_t pressedAt_ms_ = 0;
    std::uint64_t repeatsDone_ = 0;  // repeats already due for this press, queued or not
    bool repeatQueued_ = false;      // a repeat of this press was queued
    std::uint64_t lastRepeat_ = 0;   // the number of the last one queued (see pushed_)
};

}  // namespace tvq
