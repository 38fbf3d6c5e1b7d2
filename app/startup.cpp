// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include "app/draw_screen.h"
#include "app/program.h"

namespace tvq {

Program::Program(GraphicsScreen& screen, MouseInterrupt& mouseInterrupt)
    : screen_(screen), mixer_(screen), mouse_(mouseInterrupt), pointer_(screen, mouse_, mixer_) {
    mouse_.FillSelectionHooks(mixer_);
}

void Program::StartUpBeforeMainLoop() {
    screen_.ClearScreen();
    screen_.SetGraphicsMode();
    // The reset comes after the mode switch, so the driver sets itself up for the graphics mode.
    mouse_.StartPointer();
    screen_.SetPaletteEntry(ATTR_BACKGROUND, MakePaletteColor(0, 0, 48));
    screen_.SetPaletteEntry(ATTR_SELECTED, MakePaletteColor(48, 0, 0));
    screen_.SetPaletteEntry(ATTR_BLUE_BAR, 0);
    screen_.SetPaletteEntry(ATTR_GREEN_BAR, 0);
    screen_.SetPaletteEntry(ATTR_RED_BAR, 0);
    screen_.SetPaletteEntry(ATTR_MIX, 0);
    mixer_.InitMixState();
    DrawScreen(screen_);
    mouse_.ShowPointerAfterStartUp();
}

void Program::Run() {
    StartUpBeforeMainLoop();
    MainLoop();
}

void StartUp(GraphicsScreen& screen, MouseInterrupt& mouse) {
    // Lives on this frame for the whole run: the loop never returns.
    Program program(screen, mouse);
    program.Run();
}

}  // namespace tvq
