// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// Presenting one changed frame through the real SDL back-end (dummy video driver, so the
// figure is the back-end's own work: palette conversion, pointer overlay, texture upload and
// the renderer's present), and the cost that every service call adds when nothing is due.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "device/machine/host_mouse_driver.h"
#include "device/sdl/sdl_screen.h"

namespace {

tvq::SdlScreen& OpenScreen() {
    // Environment first: SDL reads it when the mode is set.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static tvq::SdlScreen screen;
    static bool opened = false;
    if (!opened) {
        screen.SetGraphicsMode();
        for (int i = 0; i < 16; ++i) screen.FillBox(i * 40, 0, i * 40 + 39, 479, i);
        opened = true;
    }
    return screen;
}

// A palette change presented: convert 640 x 480 attributes, draw the pointer, upload,
// present.
void BM_PresentChangedFrame(benchmark::State& state) {
    tvq::SdlScreen& screen = OpenScreen();
    static tvq::HostMouseDriver mouse(screen);
    tvq::MouseRegs in;
    tvq::MouseRegs out;
    in.ax = 0;
    mouse.Interrupt(tvq::kMouseInterruptNumber, in, out);
    in.ax = 1;
    mouse.Interrupt(tvq::kMouseInterruptNumber, in, out);
    int level = 0;
    for (auto _ : state) {
        level = (level + 1) % 64;
        screen.SetPaletteEntry(tvq::ATTR_MIX, tvq::MakePaletteColor(level, 0, 0));
        screen.PresentNow();
    }
    benchmark::DoNotOptimize(screen.LastPresentedFrame().data());
}
BENCHMARK(BM_PresentChangedFrame)->Unit(benchmark::kMicrosecond);

// What a drawing call costs beyond its drawing when no pump or present is due: the program
// makes millions of these.
void BM_ServiceCallOverhead(benchmark::State& state) {
    tvq::SdlScreen& screen = OpenScreen();
    screen.PresentNow();
    for (auto _ : state) screen.SetTextAttribute(tvq::ATTR_TEXT);
}
BENCHMARK(BM_ServiceCallOverhead);

}  // namespace
