/*
 * Turns a palette of ARGB colours into what the terminal is sent, dropping alpha: plain 24-bit
 * RGB, or else, colour by colour, an index from 16 to 255 into the 256-colour palette's cube and
 * grey ramp.
 */
#include "vga/terminal/xterm_colours.h"

static const uint8_t cube_levels[6] = {0, 95, 135, 175, 215, 255};  // each axis of the cube

static int nearest_cube_level(int level)
{
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        int d = level - cube_levels[i], best_d = level - cube_levels[best];
        // Strictly nearer, so a tie keeps the lower level: 115 lies 20 from both 95 and 135 and
        // stays at 95.
        if (d * d < best_d * best_d)
            best = i;
    }
    return best;
}

uint8_t nearest_256_colour(uint8_t red, uint8_t green, uint8_t blue)
{
    int r = nearest_cube_level(red), g = nearest_cube_level(green), b = nearest_cube_level(blue);
    uint8_t cube = uint8_t(16 + 36 * r + 6 * g + b);
    if (red != green || green != blue)
        return cube;
    // The ramp runs 8, 18, ..., 238 in steps of 10.
    int step = red < 8 ? 0 : red > 238 ? 23 : (red - 8 + 5) / 10;
    // The channels are equal here, so red's distance alone decides, and a tie goes to the cube.
    // Grey 100 gives step 9, level 98, 2 off against 5 for the cube's 95: index 241.
    int ramp_off = red - (8 + 10 * step), cube_off = red - cube_levels[r];
    return ramp_off * ramp_off < cube_off * cube_off ? uint8_t(232 + step) : cube;
}

void colours_as_sent(const uint32_t argb[dac_entries], colour_depth depth,
                     uint32_t sent[dac_entries])
{
    for (int i = 0; i < dac_entries; ++i) {
        uint32_t rgb = argb[i] & 0xFFFFFF;
        sent[i] = depth == colours_24bit
                      ? rgb
                      : nearest_256_colour(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
}
