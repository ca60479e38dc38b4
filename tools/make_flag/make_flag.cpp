// Draws the flag that ships with the demo, so that assets/flag.bmp can be
// made again: a cross set towards the hoist, a disc in the upper fly so
// that the flag's way up shows, and a frame around it all.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tools/common/flag_bmp.h"

static bool in_cross(int row, int column)
{
    return (column >= 56 && column < 80) || (row >= 48 && row < 72);
}

static bool in_disc(int row, int column)
{
    int dx = column - 150, dy = row - 26;
    return dx * dx + dy * dy <= 16 * 16;
}

static bool in_frame(int row, int column)
{
    return row < 6 || row >= default_flag_height - 6 || column < 6
        || column >= default_flag_width - 6;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: flagwave-make-flag OUTPUT\n");
        return 2;
    }
    static uint8_t pixels[flag_pixels];
    for (int row = 0; row < default_flag_height; ++row) {
        for (int column = 0; column < default_flag_width; ++column) {
            bool mark = in_cross(row, column) || in_disc(row, column) || in_frame(row, column);
            pixels[row * default_flag_width + column] = mark ? 1 : 0;
        }
    }
    if (!write_flag_bmp(argv[1], pixels, true)) {
        fprintf(stderr, "flagwave-make-flag: cannot write %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    return 0;
}
