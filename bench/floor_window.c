// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
/* The floor for scripts/measure-latency: the least an SDL2 program does to show a key press.
 * A 640 x 480 window that sleeps in SDL_WaitEvent and, on every key press (a host repeat
 * too), changes its fill colour and presents. It ends on SDL_QUIT (window closed, SIGINT,
 * SIGTERM).
 *
 *   floor_window            fills through SDL's default renderer (SDL_RENDER_DRIVER picks one)
 *   floor_window surface    fills the window's own surface (SDL_UpdateWindowSurface, no GL)
 *
 * Build: cc -O2 floor_window.c $(pkg-config --cflags --libs sdl2) */
#include <SDL.h>
#include <stdio.h>
#include <string.h>

static const Uint8 kColours[2][3] = {{0x20, 0x60, 0xa0}, {0xa0, 0x60, 0x20}};

static void Fill(SDL_Window* window, SDL_Renderer* renderer, int which) {
    const Uint8* c = kColours[which];
    if (renderer != NULL) {
        SDL_SetRenderDrawColor(renderer, c[0], c[1], c[2], 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == NULL) return;
        SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, c[0], c[1], c[2]));
        SDL_UpdateWindowSurface(window);
    }
}

int main(int argc, char** argv) {
    const int useSurface = argc > 1 && strcmp(argv[1], "surface") == 0;
    if (useSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor_window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    if (window == NULL) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = NULL;
    if (!useSurface) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == NULL) {
            fprintf(stderr, "floor_window: %s\n", SDL_GetError());
            return 1;
        }
    }
    int which = 0;
    Fill(window, renderer, which);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN) {
            which ^= 1;
            Fill(window, renderer, which);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Fill(window, renderer, which);
        }
    }
    if (renderer != NULL) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
