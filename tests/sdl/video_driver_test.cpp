// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The choice of SDL's video driver from the environment and the Wayland seat, and the one line
// that says why the window cannot open.
#include "device/sdl/video_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace tvq {
namespace {

constexpr const char* kNoDesktop =
    "no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are unset)";

VideoEnvironment Env(const char* display, const char* wayland, const char* driver,
                     WaylandSeat seat = WaylandSeat::kNotAsked) {
    VideoEnvironment env;
    env.display = display;
    env.waylandDisplay = wayland;
    env.videoDriver = driver;
    env.seat = seat;
    return env;
}

constexpr auto kOffered = WaylandSeat::kOffered;
constexpr auto kNone = WaylandSeat::kNone;
constexpr auto kNoConnection = WaylandSeat::kNoConnection;
constexpr auto kNotAsked = WaylandSeat::kNotAsked;

TEST(VideoDriverTest, OnlyTheDesktopsNamedAreTriedAndSdlVideoDriverIsSdls) {
    const struct {
        VideoEnvironment env;
        bool asksForSeat;
        const char* hint;
        std::string error;
    } cases[] = {
        // Left alone, SDL would fall back to its invisible off-screen driver.
        {Env("", "", ""), false, "", kNoDesktop},
        {Env(":0", "", ""), false, "x11", ""},
        {Env("", "wayland-0", "", kOffered), true, "wayland", ""},
        {Env(":0", "wayland-0", "", kOffered), true, "x11,wayland", ""},
        // A compositor that does not answer the probe is SDL's to fail on, with its line.
        {Env("", "wayland-0", "", kNoConnection), true, "wayland", ""},
        // A connection handed over in WAYLAND_SOCKET is never probed.
        {Env("", "wayland-0", "", kNotAsked), true, "wayland", ""},
        // No seat: SDL's Wayland start-up would crash; X11 alone, if there is one.
        {Env(":0", "wayland-0", "", kNone), true, "x11", ""},
        {Env("", "wayland-0", "", kNone), true, "",
         "the Wayland display WAYLAND_DISPLAY=wayland-0 offers no input seat"},
        // SDL_VIDEODRIVER decides, whatever is named or offered.
        {Env("", "", "dummy"), false, "", ""},
        {Env("", "", "x11"), false, "", ""},
        {Env(":0", "wayland-0", "wayland"), false, "", ""},
        {Env("", "wayland-0", "wayland", kNone), false, "", ""},
    };
    for (const auto& c : cases) {
        const std::string what = "DISPLAY=" + c.env.display +
                                 " WAYLAND_DISPLAY=" + c.env.waylandDisplay +
                                 " SDL_VIDEODRIVER=" + c.env.videoDriver + " seat " +
                                 std::to_string(static_cast<int>(c.env.seat));
        EXPECT_EQ(AsksForSeat(c.env), c.asksForSeat) << what;
        const VideoChoice choice = ChooseVideoDriver(c.env);
        EXPECT_EQ(choice.driverHint, c.hint) << what;
        EXPECT_EQ(choice.error, c.error) << what;
    }
}

TEST(VideoDriverTest, AFailedStartNamesTheDisplaysTried) {
    const struct {
        VideoEnvironment env;
        std::string line;
    } cases[] = {
        {Env(":4711", "", ""), "the X11 display DISPLAY=:4711 does not answer"},
        {Env("", "wayland-9", "", kNoConnection),
         "the Wayland display WAYLAND_DISPLAY=wayland-9 does not answer"},
        {Env(":4711", "wayland-9", "", kNoConnection),
         "neither the X11 display DISPLAY=:4711 nor the Wayland display "
         "WAYLAND_DISPLAY=wayland-9 answers"},
        {Env(":419", "wayland-9", "", kNone),
         "the X11 display DISPLAY=:419 does not answer and the Wayland display "
         "WAYLAND_DISPLAY=wayland-9 offers no input seat"},
        // A driver chosen in SDL_VIDEODRIVER: SDL's own words, and the X display it tried.
        {Env(":4711", "", "x11"), "SDL video driver \"x11\" does not start on DISPLAY=:4711 (why)"},
        {Env("", "wayland-9", "wayland"), "SDL video driver \"wayland\" does not start (why)"},
        {Env("", "", "kmsdrm"), "SDL video driver \"kmsdrm\" does not start (why)"},
        // A desktop driver chosen with no desktop named at all: the plain reason.
        {Env("", "", "x11"), kNoDesktop},
        {Env("", "", "wayland,x11"), kNoDesktop},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VideoStartFailure(c.env, "why"), c.line)
            << "DISPLAY=" << c.env.display << " WAYLAND_DISPLAY=" << c.env.waylandDisplay
            << " SDL_VIDEODRIVER=" << c.env.videoDriver;
    }
}

}  // namespace
}  // namespace tvq
