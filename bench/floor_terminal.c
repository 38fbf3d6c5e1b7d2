// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
/* The floor for the terminal program's key-to-pixel time (scripts/measure-terminal): in raw
 * mode on /dev/tty, it waits in poll() for a key and answers each with a prepared sixel of
 * the green bar's region (64 x 320 pixels at the place the program's green bar has, at scale
 * 1 in the centre of a COLUMNS x ROWS terminal of CELL_W x CELL_H cells), in two colours by
 * turn; E ends it and gives the terminal back.
 *
 *   floor_terminal CELL_W CELL_H COLUMNS ROWS
 *
 * Build: cc -O2 floor_terminal.c */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static char frames[2][65536];
static size_t lengths[2];

static void Put(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) return;
        bytes += n;
        size -= (size_t)n;
    }
}

/* A solid rectangle as sixel, at the cursor's cell (row, column). */
static size_t Sixel(char* out, int row, int column, int w, int h, int r, int g, int b) {
    size_t at = (size_t)sprintf(out, "\x1b[%d;%dH\x1bP0;1;0q\"1;1;%d;%d#1;2;%d;%d;%d", row, column,
                                w, h, r, g, b);
    for (int band = 0; band < h; band += 6) {
        const int rows = h - band < 6 ? h - band : 6;
        at += (size_t)sprintf(out + at, "#1!%d%c", w, '?' + ((1 << rows) - 1));
        if (band + 6 < h) out[at++] = '-';
    }
    at += (size_t)sprintf(out + at, "\x1b\\");
    return at;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: floor_terminal CELL_W CELL_H COLUMNS ROWS\n");
        return 2;
    }
    const int cellW = atoi(argv[1]), cellH = atoi(argv[2]);
    const int columns = atoi(argv[3]), rows = atoi(argv[4]);
    const int left = (columns * cellW - 640) / 2, top = (rows * cellH - 480) / 2;
    /* The program's green bar: x 83..146, y 61..380 of its screen; the region from its cell. */
    const int x = left + 83, y = top + 61;
    const int column = x / cellW + 1, row = y / cellH + 1;
    const int w = 64 + x % cellW, h = 320 + y % cellH;
    lengths[0] = Sixel(frames[0], row, column, w, h, 0, 5, 0);
    lengths[1] = Sixel(frames[1], row, column, w, h, 0, 10, 0);

    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0) return 1;
    struct termios saved, raw;
    tcgetattr(fd, &saved);
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    const char setUp[] = "\x1b[?1049h\x1b[?25l\x1b[?8452h\x1b[48;2;0;0;0m\x1b[2J";
    Put(fd, setUp, sizeof setUp - 1);
    Put(fd, frames[0], lengths[0]);
    int shown = 0;
    for (;;) {
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, -1) <= 0) continue;
        char key[64];
        const ssize_t n = read(fd, key, sizeof key);
        if (n <= 0 || memchr(key, 'e', (size_t)n) != NULL) break;
        shown ^= 1;
        Put(fd, frames[shown], lengths[shown]);
    }
    const char restore[] = "\x1b[?8452l\x1b[0m\x1b[?25h\x1b[?1049l";
    Put(fd, restore, sizeof restore - 1);
    tcsetattr(fd, TCSANOW, &saved);
    return 0;
}
