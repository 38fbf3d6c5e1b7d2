// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// What a Wayland compositor offers an application that needs a keyboard and a pointer.
enum class WaylandSeat {
    kOffered,       // its registry lists an input seat
    kNone,          // it answers but lists no input seat
    kNoConnection,  // no compositor answers on the display
    kNotAsked,      // the connection was handed over (WAYLAND_SOCKET): it is SDL's to use
};

// Connects to the Wayland display named by WAYLAND_DISPLAY (as SDL would), reads its registry
// in one round trip and disconnects. SDL's Wayland start-up cannot cope with a compositor
// without a seat (a kiosk or headless compositor), so the host asks first.
WaylandSeat ProbeWaylandSeat();

}  // namespace tvq
