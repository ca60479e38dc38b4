// What the terminal's drawings share: how colours and cells are sent, the
// terminal's screen as the bytes made so far leave it, and the pieces of
// bytes a drawing is sent in.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vga/back_buffer.h"

enum colour_depth { colours_256, colours_24bit };

// How cells are drawn: with UTF-8 half and full blocks, two pixels a
// cell; or, where the character set has no blocks, with spaces on a
// coloured background, one pixel a cell.
enum glyph_set { glyphs_blocks, glyphs_spaces };

// A colour as sent: 0xRRGGBB with colours_24bit, an index with colours_256.
constexpr uint32_t unknown_colour = 0xFFFFFFFF;  // no colour code is known to be in force

// One cell: its upper and its lower pixel, the same with glyphs_spaces.
struct half_block {
    uint32_t top, bottom;
};

// A block of cells on the screen, 0-based, in columns and rows.
struct cell_rect {
    int left, top, width, height;
};

// The colours the terminal draws with, as the last codes sent left them.
struct terminal_pen {
    uint32_t fg, bg;
};

// The terminal's screen as the bytes made so far leave it, and how far the
// pass that brings it to the newest picture has come.
struct terminal_screen {
    cell_rect place;                // where the picture is
    half_block* cells;              // what each of its cells shows, row-major
    terminal_pen pen;
    int cursor_column, cursor_row;  // where the next character goes; -1 when not known
    bool clear_first;               // nothing on it is known: the next pass clears it
    bool pass_under_way;
    bool newer_picture;             // one came during the pass: it goes round once more
    bool in_update;                 // the pass has begun a synchronized update
    int pass_row;                   // the row the pass is at
    // The columns of that row still to draw, in order, once it has begun,
    // and the search among them for one the pen can draw as it is.
    int16_t row_left[screen_width];
    int row_left_count;             // -1 before the row has begun
    int row_drawn;                  // how many of them have been drawn since
    terminal_pen search_pen;        // the pen the search is for
    int search_at, search_left;     // where it looks next, and how many it has yet to look at
    int search_best;                // of those it has passed, the first that needs fewest codes
    int search_best_codes;          // how many, 3 when there is none
};

// A drawing is made in pieces of about piece_bytes; one step, a cell with
// its move and colours and the pass's own codes, adds at most step_bytes.
constexpr size_t piece_bytes = 4096;
constexpr size_t step_bytes = 128;

struct code_piece {
    char bytes[piece_bytes + step_bytes];
    size_t size;
};
