// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "device/sdl/wayland_probe.h"

namespace tvq {

// What the environment says about the desktop, as the window's start-up reads it. An empty
// string is a variable unset (or set to nothing).
struct VideoEnvironment {
    std::string display{};         // DISPLAY
    std::string waylandDisplay{};  // WAYLAND_DISPLAY
    std::string videoDriver{};     // SDL_VIDEODRIVER, e.g. dummy for tests
    // What the Wayland display answered to the probe, or kNotAsked (see AsksForSeat).
    WaylandSeat seat = WaylandSeat::kNotAsked;
};

// The environment as the process has it; `seat` is left kNotAsked.
VideoEnvironment ReadVideoEnvironment();

// Whether the Wayland display must be probed for a seat first: only when the program
// chooses the driver itself and would try Wayland.
bool AsksForSeat(const VideoEnvironment& env);

// The video drivers SDL is to try, or why the window cannot open at all.
struct VideoChoice {
    // For SDL_HINT_VIDEODRIVER: the desktop drivers whose display is named ("x11",
    // "wayland", "x11,wayland"). Empty when SDL_VIDEODRIVER chose, or on an error.
    std::string driverHint{};
    // Not empty: the window cannot open, and this says why (the end of the one line).
    std::string error{};
};

// Left alone, SDL would fall back to its invisible off-screen driver and run without a
// window, and its Wayland start-up crashes on a compositor that offers no input seat (a kiosk
// or headless one): so only the desktops named in the environment are tried, X11 alone
// beside a seatless Wayland. SDL_VIDEODRIVER, when set, is SDL's to follow. Pure.
VideoChoice ChooseVideoDriver(const VideoEnvironment& env);

// Why SDL video did not start after ChooseVideoDriver let it try, in words a user can act on;
// `sdlError` is SDL's own message. Pure.
std::string VideoStartFailure(const VideoEnvironment& env, std::string_view sdlError);

}  // namespace tvq
