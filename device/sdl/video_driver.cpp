// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/video_driver.h"

#include "device/posix/environment.h"

namespace tvq {

namespace {

constexpr const char* kNoDesktop =
    "no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are unset)";

std::string Seatless(const VideoEnvironment& env) {
    return "the Wayland display WAYLAND_DISPLAY=" + env.waylandDisplay + " offers no input seat";
}

bool IsSeatless(const VideoEnvironment& env) {
    return AsksForSeat(env) && env.seat == WaylandSeat::kNone;
}

}  // namespace

VideoEnvironment ReadVideoEnvironment() {
    VideoEnvironment env;
    env.display = EnvironmentVariable("DISPLAY");
    env.waylandDisplay = EnvironmentVariable("WAYLAND_DISPLAY");
    env.videoDriver = EnvironmentVariable("SDL_VIDEODRIVER");
    return env;
}

bool AsksForSeat(const VideoEnvironment& env) {
    return env.videoDriver.empty() && !env.waylandDisplay.empty();
}

VideoChoice ChooseVideoDriver(const VideoEnvironment& env) {
    VideoChoice choice;
    if (!env.videoDriver.empty()) return choice;
    if (IsSeatless(env)) {
        if (env.display.empty()) {
            choice.error = Seatless(env);
        } else {
            choice.driverHint = "x11";
        }
        return choice;
    }
    if (!env.display.empty()) choice.driverHint = "x11";
    if (!env.waylandDisplay.empty()) {
        choice.driverHint += choice.driverHint.empty() ? "wayland" : ",wayland";
    }
    if (choice.driverHint.empty()) choice.error = kNoDesktop;
    return choice;
}

std::string VideoStartFailure(const VideoEnvironment& env, std::string_view sdlError) {
    const bool x11 = !env.display.empty();
    const bool wayland = !env.waylandDisplay.empty();
    const std::string x11Name = "DISPLAY=" + env.display;
    const std::string waylandName = "WAYLAND_DISPLAY=" + env.waylandDisplay;
    if (!env.videoDriver.empty()) {
        const std::string& driver = env.videoDriver;
        const bool desktopDriver =
            driver.find("x11") != std::string::npos || driver.find("wayland") != std::string::npos;
        if (desktopDriver && !x11 && !wayland) return kNoDesktop;
        std::string reason = "SDL video driver \"" + driver + "\" does not start";
        if (x11) reason += " on " + x11Name;
        return reason + " (" + std::string(sdlError) + ")";
    }
    if (IsSeatless(env))
        return "the X11 display " + x11Name + " does not answer and " + Seatless(env);
    if (x11 && wayland) {
        return "neither the X11 display " + x11Name + " nor the Wayland display " + waylandName +
               " answers";
    }
    if (x11) return "the X11 display " + x11Name + " does not answer";
    return "the Wayland display " + waylandName + " does not answer";
}

}  // namespace tvq
