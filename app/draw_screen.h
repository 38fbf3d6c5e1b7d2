// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "device/graphics_screen.h"

namespace tvq {

// The whole screen, drawn once at start-up on a freshly blanked graphics screen. Every
// coloured area is one fixed attribute, so later colour changes are palette changes only.
void DrawScreen(GraphicsScreen& screen);

// DrawScreen's steps, in the order DrawScreen runs them. The order matters: a character
// replaces its whole cell, so the texts that frames cross come first.
void DrawScreenTexts(GraphicsScreen& screen);
void DrawMeterColumns(GraphicsScreen& screen);
void DrawSwatchFrame(GraphicsScreen& screen);
void DrawColorDiagram(GraphicsScreen& screen);
void FillColorDiagram(GraphicsScreen& screen);
void DrawButtons(GraphicsScreen& screen);

struct FillSeed {
    int x = 0;
    int y = 0;
};
// The seeds of the mix fills, in order: the letter counters of the diagram (placed for the
// standard 8 x 16 font), its two compartments, then the swatch itself.
extern const std::array<FillSeed, 15> kDiagramFillSeeds;

}  // namespace tvq
