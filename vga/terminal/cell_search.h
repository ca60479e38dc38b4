// Which cell of a row a pass draws next. A search goes once round the row
// from the cursor for each pen: it draws every cell the pen has the
// colours for as it comes to them, and then the first of the rest that
// needs fewest colour codes, since a code that changes one colour is half
// one that changes two.
#pragma once

#include "vga/terminal/cell_ways.h"
#include "vga/terminal/half_blocks.h"

// The column of row y of the picture to draw next, and how; false when
// every cell of the row shows what wanted has. The search's state lives
// in screen, from one call to the next; a row_left_count below 0 begins
// the row afresh.
bool pick_next_cell(const half_block* wanted, int y, colour_depth depth, glyph_set glyphs,
                    terminal_screen* screen, int* picked, cell_way* how);
