// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include "device/graphics_screen.h"
#include "device/mouse_interrupt.h"

namespace tvq {

// The entry point: builds the program's objects, runs start-up and then the main loop, which
// ends only through the screen's EndProgram.
[[noreturn]] void StartUp(GraphicsScreen& screen, MouseInterrupt& mouse);

}  // namespace tvq
