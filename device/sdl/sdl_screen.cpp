// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/sdl_screen.h"

#include <memory>

#include "device/sdl/sdl_host.h"

namespace tvq {

// Gives the base class an SdlHost to own, and answers the queries below by reaching back through
// it to its beeper and presenter.
SdlScreen::SdlScreen(const StartOptions& options)
    : MachineScreen(std::make_unique<SdlHost>(options)) {}

// The unchecked downcast holds only while the constructor passes an SdlHost to MachineScreen.
const SdlHost& SdlScreen::Sdl() const {
    return static_cast<const SdlHost&>(GetHost());
}

double SdlScreen::RemainingBeep_s() const {
    return Sdl().Beeper().RemainingTone_s();
}

SDL_Window* SdlScreen::Window() const {
    return Sdl().Presenter().Window();
}

SDL_Renderer* SdlScreen::Renderer() const {
    return Sdl().Presenter().Renderer();
}

}  // namespace tvq
