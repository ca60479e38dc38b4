// The cursor's way to the next cell a pass draws: along its row, up or
// down and then along, or a full position, whichever is shortest; and a
// short way forward over cells the pen can draw may be to draw them again.
#pragma once

#include "vga/terminal/half_blocks.h"

// Writes the shortest move of the cursor to column and row of the screen,
// and keeps the screen's cursor there.
void move_cursor(terminal_screen* screen, int column, int row, glyph_set glyphs,
                 colour_depth depth, code_piece* out);
