// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/wayland_probe.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tvq {

namespace {

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kListener = {&OnGlobal, &OnGlobalRemove};

}  // namespace

WaylandSeat ProbeWaylandSeat() {
    // A socket handed over by the compositor that started us can be connected only once.
    const char* handed = std::getenv("WAYLAND_SOCKET");
    if (handed != nullptr && handed[0] != '\0') return WaylandSeat::kNotAsked;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return WaylandSeat::kNoConnection;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &seat);
    const int status = wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (status < 0) return WaylandSeat::kNoConnection;
    return seat ? WaylandSeat::kOffered : WaylandSeat::kNone;
}

}  // namespace tvq
