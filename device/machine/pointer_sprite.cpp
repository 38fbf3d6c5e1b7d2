// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/pointer_sprite.h"

namespace tvq {

const std::array<std::string_view, kPointerHeight> kPointerShape = {
    "#",           //
    "##",          //
    "#.#",         //
    "#..#",        //
    "#...#",       //
    "#....#",      //
    "#.....#",     //
    "#......#",    //
    "#.......#",   //
    "#....#####",  //
    "#..#..#",     //
    "#.# #..#",    //
    "##  #..#",    //
    "     #..#",   //
    "     #..#",   //
    "      ##",    //
};

void CompositePointer(std::uint32_t* frame, int width, int height, int pitchPixels, int x, int y) {
    for (int row = 0; row < kPointerHeight; ++row) {
        const int frameY = y + row;
        if (frameY < 0 || frameY >= height) continue;
        const std::string_view shape = kPointerShape[row];
        for (int column = 0; column < static_cast<int>(shape.size()); ++column) {
            const int frameX = x + column;
            if (frameX < 0 || frameX >= width) continue;
            const char c = shape[column];
            if (c == ' ') continue;
            frame[frameY * pitchPixels + frameX] =
                c == '#' ? kPointerOutlineArgb : kPointerFillArgb;
        }
    }
}

}  // namespace tvq
