// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tvq {

// What the environment says about an input method that SDL would reach over D-Bus (IBus,
// Fcitx). SDL reads such a method's committed text only when it pumps, and nothing of it
// wakes a wait.
struct InputMethodEnvironment {
    std::string sdlImModule{};     // SDL_IM_MODULE
    std::string xModifiers{};      // XMODIFIERS, e.g. "@im=ibus"
    std::string ibusAddress{};     // IBUS_ADDRESS
    bool ibusAddressFile = false;  // IBus has left its address under ~/.config/ibus/bus/
};

// The environment as the process has it.
InputMethodEnvironment ReadInputMethodEnvironment();

// Whether SDL may take typed text from an input method over D-Bus: SDL_IM_MODULE or
// XMODIFIERS names IBus or Fcitx, or IBus's address is known (SDL tries IBus whenever it
// finds one). Pure.
bool InputMethodOverDbus(const InputMethodEnvironment& env);

// The SDL host's bound on an idle wait with nothing due (Host::IdleWaitLimit_ms): none on a
// desktop driver whose waits every reason to wake ends (x11, wayland), as long as the signal
// watcher runs in this process; 16 ms while text may come over D-Bus, and on SDL's other
// drivers (dummy), whose waits SDL makes by polling anyway. Pure.
int SdlIdleWaitLimit_ms(std::string_view videoDriver, bool inputMethodOverDbus,
                        bool signalsWakeWaits);

}  // namespace tvq
