// The ways to draw one cell, and the choice between them: a cell of one
// colour is a space on it or a full block in it; two pixels are an upper
// half block, or a lower one with the colours swapped. The best way is the
// one that needs the fewest colour codes with the pen as it is, and of
// those the shortest.
#pragma once

#include "vga/terminal/half_blocks.h"

enum glyph { glyph_space, glyph_upper, glyph_lower, glyph_full };

// One way to show a cell: a glyph and the colours it needs in force, each
// unknown_colour where that layer does not show.
struct cell_way {
    glyph shape;
    uint32_t fg, bg;
};

// How many colour codes the best way to draw cell needs with pen: 0, 1 or
// 2. The question the search asks of every cell it passes, so answered
// without weighing the ways.
int fewest_codes(half_block cell, glyph_set glyphs, terminal_pen pen);

cell_way best_way(half_block cell, glyph_set glyphs, terminal_pen pen, colour_depth depth);

// The glyph alone: for a cell the pen already has the colours for.
int glyph_length(glyph shape);
void append_glyph(code_piece* out, glyph shape);

// Writes the colour code the way needs, if any, and its glyph; the pen and
// the cursor move on as the terminal's do.
void draw_cell(cell_way way, colour_depth depth, terminal_screen* screen, code_piece* out);
