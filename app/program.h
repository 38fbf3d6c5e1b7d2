// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include "color/mix_state.h"
#include "device/graphics_screen.h"
#include "device/mouse_interrupt.h"
#include "pointer/mouse.h"
#include "pointer/pointer_commands.h"

namespace tvq {

// The program's objects, alive for the whole run, and its control flow: start-up, then the
// endless main loop.
class Program {
public:
    Program(GraphicsScreen& screen, MouseInterrupt& mouseInterrupt);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up up to the main loop: mode, pointer start-up, palette, state, screen, pointer.
    void StartUpBeforeMainLoop();
    // Start-up, then the main loop.
    [[noreturn]] void Run();

    // One pass: one key poll, then the key's command, or the pointer when no key waited.
    void MainLoopPass();
    [[noreturn]] void MainLoop();

    ColorMixer& Mixer() { return mixer_; }
    const ColorMixer& Mixer() const { return mixer_; }
    Mouse& MouseServices() { return mouse_; }
    const Mouse& MouseServices() const { return mouse_; }
    PointerCommands& Pointer() { return pointer_; }
    const PointerCommands& Pointer() const { return pointer_; }

private:
    GraphicsScreen& screen_;
    ColorMixer mixer_;
    Mouse mouse_;
    PointerCommands pointer_;
};

}  // namespace tvq
