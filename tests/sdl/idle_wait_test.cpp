// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The SDL host's bound on an idle wait: none where every reason to wake is an event, 16 ms
// where text may come over D-Bus or SDL polls anyway.
#include "device/sdl/idle_wait.h"

#include <gtest/gtest.h>

#include "device/machine/host.h"

namespace tvq {
namespace {

InputMethodEnvironment Ime(const char* sdlImModule, const char* xModifiers, const char* ibusAddress,
                           bool ibusAddressFile) {
    InputMethodEnvironment env;
    env.sdlImModule = sdlImModule;
    env.xModifiers = xModifiers;
    env.ibusAddress = ibusAddress;
    env.ibusAddressFile = ibusAddressFile;
    return env;
}

TEST(IdleWaitTest, AnInputMethodOverDbusIsSeenAsSdlWouldLookForIt) {
    const struct {
        InputMethodEnvironment env;
        bool overDbus;
    } cases[] = {
        {Ime("", "", "", false), false},
        {Ime("", "@im=none", "", false), false},
        {Ime("", "@im=xim", "", false), false},  // XIM speaks over the X connection
        {Ime("", "@im=ibus", "", false), true},
        {Ime("", "@im=fcitx", "", false), true},
        {Ime("fcitx", "", "", false), true},
        {Ime("ibus", "", "", false), true},
        {Ime("", "", "unix:path=/tmp/ibus", false), true},
        // SDL tries IBus whenever it finds the daemon's address.
        {Ime("", "", "", true), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputMethodOverDbus(c.env), c.overDbus)
            << "SDL_IM_MODULE=" << c.env.sdlImModule << " XMODIFIERS=" << c.env.xModifiers
            << " IBUS_ADDRESS=" << c.env.ibusAddress << " file " << c.env.ibusAddressFile;
    }
}

TEST(IdleWaitTest, NoBoundOnlyWhereEveryReasonToWakeIsAnEvent) {
    const struct {
        const char* driver;
        bool inputMethodOverDbus;
        bool signalsWakeWaits;
        int limit_ms;
    } cases[] = {
        {"x11", false, true, kNoWaitLimit},
        {"wayland", false, true, kNoWaitLimit},
        {"x11", true, true, 16},  // committed text is read only when SDL pumps
        {"wayland", true, true, 16},
        {"x11", false, false, 16},   // a child of fork: no thread turns signals into events
        {"dummy", false, true, 16},  // SDL's wait polls there anyway
        {"offscreen", false, true, 16},
        {"", false, true, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlIdleWaitLimit_ms(c.driver, c.inputMethodOverDbus, c.signalsWakeWaits),
                  c.limit_ms)
            << c.driver << " input method " << c.inputMethodOverDbus << " signals "
            << c.signalsWakeWaits;
    }
}

}  // namespace
}  // namespace tvq
