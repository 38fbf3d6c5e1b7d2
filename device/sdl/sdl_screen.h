// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include "device/machine/command_line.h"
#include "device/machine/machine_screen.h"

// Kept opaque so that including this header does not bring SDL into the includer.
struct SDL_Window;
struct SDL_Renderer;

namespace tvq {

class SdlHost;

// The real machine on the desktop: the machine's GraphicsScreen over the SDL host.
class SdlScreen final : public MachineScreen {
public:
    explicit SdlScreen(const StartOptions& options = {});

    // For tests and benchmarks.
    double RemainingBeep_s() const;
    SDL_Window* Window() const;
    SDL_Renderer* Renderer() const;

private:
    const SdlHost& Sdl() const;
};

}  // namespace tvq
