/*
 * Chooses a colour depth from a colorterm string and maps 24-bit colours onto the 256-colour
 * palette. The nearest cube colour and the nearest grey are found separately, and the closer by
 * squared distance wins, the cube on a tie.
 */
#include "vga/host/xterm_colours.h"

#include <strings.h>

static const uint8_t cube_levels[6] = {0, 95, 135, 175, 215, 255};

colour_depth depth_for_colorterm(const char* colorterm)
{
    if (colorterm && (strcasecmp(colorterm, "truecolor") == 0 || strcasecmp(colorterm, "24bit") == 0))
        return colours_24bit;
    return colours_256;
}

static int nearest_cube_level(int level)
{
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        int d = level - cube_levels[i], best_d = level - cube_levels[best];
        // A tie keeps the lower level: 115 is 20 from both 95 and 135 and gives 95.
        if (d * d < best_d * best_d)
            best = i;
    }
    return best;
}

static int distance(int r1, int g1, int b1, int r2, int g2, int b2)
{
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

uint8_t nearest_256_colour(uint8_t red, uint8_t green, uint8_t blue)
{
    int r = nearest_cube_level(red), g = nearest_cube_level(green), b = nearest_cube_level(blue);
    int cube_distance = distance(red, green, blue, cube_levels[r], cube_levels[g], cube_levels[b]);

    // The ramp runs 8, 18, ..., 238 in steps of 10.
    int average = (red + green + blue) / 3;
    // An average of 100 gives step 97 / 10 = 9, grey 98; the clamps keep step within 0 to 23.
    int step = average < 8 ? 0 : average > 238 ? 23 : (average - 8 + 5) / 10;
    int grey = 8 + 10 * step;
    int grey_distance = distance(red, green, blue, grey, grey, grey);

    if (grey_distance < cube_distance)
        return uint8_t(232 + step);
    // Pure red has r 5, g 0 and b 0: 16 + 180 = 196.
    return uint8_t(16 + 36 * r + 6 * g + b);
}
