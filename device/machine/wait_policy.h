// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/machine/host.h"

namespace tvq {

// What a call of the program into the machine was, as far as waiting is concerned.
enum class MachineCall {
    kWork,         // drawing, text, palette, mode, beep: the program did something
    kKeyPoll,      // PollKey
    kMouseRead,    // a mouse driver call that changed nothing on the screen
    kMouseChange,  // one that moved, showed or hid the arrow, or reported a tap
    kClockRead,    // SecondsSinceMidnight
};

// When the machine waits, for how long, and what wakes it: the program never waits itself,
// so the machine makes its polls cheap without changing what the program sees. The machine
// tells it every call the program makes (Called, once per call) and every piece of pointer
// input it takes; the rest is given at the moment of the wait. What the host says about the
// arrow's showing (ArrowShown, PointerInWindow) is no call: the pacer presents it, the policy
// never hears it.
//
//  - PollKey with a key waiting returns it at once. With none, the machine waits on the
//    host's events until input arrives or something falls due (the next typematic repeat,
//    the host's housekeeping, a present held back by the frame limit), for at most the host's
//    IdleWaitLimit_ms: a host whose every reason to wake is an event says none, so an idle
//    program costs nothing. While a mouse button is held the program repeats the button's
//    command every pass, so the wait is kButtonHeldWait_ms, unless the pass since the last
//    wait did nothing but poll keys and read the mouse: the next pass would do the same, so
//    it waits as an idle one. Pointer input the driver has not yet reported (taken during a
//    pause or a drawing call) bounds the wait to kButtonHeldWait_ms, so the arrow follows at
//    once.
//  - SecondsSinceMidnight sleeps kClockReadSleep_ms. A read right after a read (the pause's
//    busy loop) sleeps until the value the program sees would change, but at least
//    kClockPollSleep_ms and at most kMaxClockSleep_ms. The single-precision value changes
//    every 1/128 s from 18:12 on and ever more often towards midnight (1/1024 s at 03:00);
//    the floor, the evening's step, makes the pause wake about 13 times at any hour, so a
//    held key (paced by the pause) costs the same at night as in the evening, and a pause
//    ends at most about kClockPollSleep_ms after its time. A present held back by the frame
//    limit, or the host's housekeeping, cuts a sleep short.
class WaitPolicy {
public:
    static constexpr int kButtonHeldWait_ms = 1;
    static constexpr int kClockReadSleep_ms = 1;
    static constexpr int kClockPollSleep_ms = 8;  // 1/128 s, rounded up
    static constexpr int kMaxClockSleep_ms = 16;

    // Every call of the program into the machine, as it is served; a mouse driver call that
    // turns out to change something says so again, as kMouseChange.
    void Called(MachineCall call);
    // The host reported pointer input (a move, a press, a release).
    void PointerInput() { pointerUnreported_ = true; }
    // The driver's status read has reported the buttons.
    void ButtonsReported() { pointerUnreported_ = false; }

    // PollKey found no key at `now_ms`: how long to wait for the host's events (kNoWaitLimit
    // for an event alone, 0 for not at all). `buttonHeld` while the driver sees a button
    // down; `hostLimit_ms` is the host's IdleWaitLimit_ms; `due_ms` the earliest of what
    // falls due (kNever_ms for nothing). Starts a new pass.
    int IdleWait_ms(std::uint64_t now_ms, bool buttonHeld, int hostLimit_ms, std::uint64_t due_ms);

    // How long the clock read being served sleeps, at `now_ms` with the day at
    // `secondsOfDay`; `due_ms` as for IdleWait_ms.
    int ClockSleep_ms(std::uint64_t now_ms, double secondsOfDay, std::uint64_t due_ms) const;

private:
    bool workSincePoll_ = true;       // anything but key polls and mouse reads since the last wait
    bool pointerUnreported_ = false;  // pointer input since the driver's last status read
    bool clockReadInARow_ = false;    // the call being served is a clock read right after one
    MachineCall last_ = MachineCall::kWork;
};

}  // namespace tvq
