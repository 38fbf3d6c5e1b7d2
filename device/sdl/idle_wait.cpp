// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/idle_wait.h"

#include <filesystem>
#include <system_error>

#include "device/machine/host.h"
#include "device/machine/machine_screen.h"
#include "device/posix/environment.h"

namespace tvq {

namespace {

bool NamesDbusMethod(std::string_view value) {
    return value == "ibus" || value == "fcitx";
}

}  // namespace

InputMethodEnvironment ReadInputMethodEnvironment() {
    InputMethodEnvironment env;
    env.sdlImModule = EnvironmentVariable("SDL_IM_MODULE");
    env.xModifiers = EnvironmentVariable("XMODIFIERS");
    env.ibusAddress = EnvironmentVariable("IBUS_ADDRESS");
    // Where SDL looks for it: $XDG_CONFIG_HOME/ibus/bus/, else ~/.config/ibus/bus/.
    std::string config = EnvironmentVariable("XDG_CONFIG_HOME");
    if (config.empty() && !EnvironmentVariable("HOME").empty())
        config = EnvironmentVariable("HOME") + "/.config";
    if (!config.empty()) {
        std::error_code error;
        const std::filesystem::directory_iterator bus(config + "/ibus/bus", error);
        env.ibusAddressFile = !error && bus != std::filesystem::directory_iterator();
    }
    return env;
}

bool InputMethodOverDbus(const InputMethodEnvironment& env) {
    if (NamesDbusMethod(env.sdlImModule)) return true;
    if (env.xModifiers.find("@im=ibus") != std::string::npos ||
        env.xModifiers.find("@im=fcitx") != std::string::npos) {
        return true;
    }
    return !env.ibusAddress.empty() || env.ibusAddressFile;
}

int SdlIdleWaitLimit_ms(std::string_view videoDriver, bool inputMethodOverDbus,
                        bool signalsWakeWaits) {
    const bool desktop = videoDriver == "x11" || videoDriver == "wayland";
    if (desktop && !inputMethodOverDbus && signalsWakeWaits) return kNoWaitLimit;
    return MachineScreen::kIdleWait_ms;
}

}  // namespace tvq
