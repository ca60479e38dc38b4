// The picture in "▀" half blocks, two pixels a cell, or where the locale
// has no blocks in spaces on their colour, one pixel a cell: where it goes
// on the terminal's cells and what each shows, in the colours the terminal
// is sent, and the pass that takes the screen from what it shows to the
// newest picture, sent in pieces so that a slow terminal never holds up
// the demo.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"
#include "vga/display/viewport.h"
#include "vga/terminal/drawing_types.h"
#include "vga/terminal/terminal_drawing.h"

extern const terminal_drawing block_drawing;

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

// Samples video memory into place.width by place.height cells, each the
// pixels nearest its middle, turned into a colour as sent by colours: two
// pixel rows a cell row with glyphs_blocks, one with glyphs_spaces.
void sample_cells(const uint8_t* pixels, const uint32_t colours[dac_entries], cell_rect place,
                  glyph_set glyphs, half_block* cells);

// Colours for terminals that cannot take 24-bit ones: the nearest entry of
// the 6x6x6 cube (16 to 231) of the 256-colour palette that xterm started
// and most terminals share, by squared distance; for a grey, the nearest of
// the cube's greys and the finer grey ramp (232 to 255). Only greys may
// take the ramp, so that a dark colour keeps its hue. The first 16 are
// left out, since every user's theme sets them differently.
uint8_t nearest_256_colour(uint8_t red, uint8_t green, uint8_t blue);

// The DAC's colours, as 0xAARRGGBB, as the terminal is sent them at depth:
// 0xRRGGBB, or the nearest of the 256.
void colours_as_sent(const uint32_t argb[dac_entries], colour_depth depth,
                     uint32_t sent[dac_entries]);

// Makes screen know nothing of what place shows; cells has room for all
// of place's cells, which are at most screen_width across. The first pass
// then clears the screen and sends them all.
void forget_screen(terminal_screen* screen, cell_rect place, half_block* cells);

// A new picture is wanted. A pass under way carries on with it where it
// is, and goes round once more for the cells it has passed.
void start_pass(terminal_screen* screen);

// Appends to out, from empty, the codes for the next cells that differ
// from wanted, each cell whole, until piece_bytes are there or the pass
// ends; a pass that sends anything is wrapped in synchronized-output
// marks. Row by row, a search goes once round the row from the cursor for
// each pen: it draws every cell the pen has the colours for as it comes to
// them, and then the first of the rest that needs fewest colour codes,
// since a code that changes one colour is half one that changes two; each
// the way that needs fewest codes (a space or a full block for one colour,
// an upper or a lower half block for two), the cursor moved the shortest
// way, which may be to draw again cells the pen can draw as they are.
// Keeps screen up to date with what the codes do. True while the pass has
// more to send.
bool continue_pass(const half_block* wanted, colour_depth depth, glyph_set glyphs,
                   terminal_screen* screen, code_piece* out);
