// The picture as one sixel image: a palette of only the colours it uses,
// one colour register for each palette index, and bands of six pixel rows,
// each colour's row of sixels run-length coded.
#pragma once

#include <stdint.h>

#include <vector>

#include "vga/terminal/pixel_fit.h"

// Sixel gives a colour's components in percent. The percent for an 8-bit
// level is the one that the terminal's conversion back (xterm's: to 16
// bits, truncated, then the top 8 of those) brings nearest to it.
int sixel_percent(int level);

// The codes that draw the 320x200 pixels, each index in the colour of
// colours (0xRRGGBB in the low bits), as shown_width by shown_height of
// place.scale from the top left of the cell at place.column and place.row:
// sixel starts an image at a cell.
// Replaces what out held.
void sixel_frame(const uint8_t* pixels, const uint32_t* colours, pixel_place place,
                 std::vector<char>* out);
