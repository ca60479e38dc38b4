// Where the 320x200 picture goes on a terminal, and which of its pixels each
// cell shows. A cell is taken as one pixel wide and two tall.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"
#include "vga/display/viewport.h"
#include "vga/terminal/half_blocks.h"

// The picture is never wider than its own pixels, nor taller than that
// width gives at 4:3, so that its cost stays the same however large a
// size the terminal claims.
constexpr int max_picture_columns = screen_width;
constexpr int max_picture_rows = screen_width * aspect_height / aspect_width / 2;
constexpr int max_picture_cells = max_picture_columns * max_picture_rows;

// The picture's cells on a screen of columns by rows: at 4:3, as large as
// fits up to the largest above, centred, and clear of the last column and
// the last row, so that writing it never scrolls. Empty when nothing fits.
cell_rect fit_cells(int columns, int rows);

// The source column that cell column x of width shows: the one under its
// centre. Likewise the source row under pixel row y of pixel_rows.
int source_column(int x, int width);
int source_row(int y, int pixel_rows);

// Samples video memory into place.width by place.height cells, each pixel
// turned into a colour as sent by colours: two pixel rows a cell row with
// glyphs_blocks, one with glyphs_spaces.
void sample_cells(const uint8_t* pixels, const uint32_t colours[dac_entries], cell_rect place,
                  glyph_set glyphs, half_block* cells);
