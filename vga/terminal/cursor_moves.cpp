#include "vga/terminal/cursor_moves.h"

#include "vga/terminal/cell_ways.h"
#include "vga/terminal/terminal_codes.h"

constexpr int unreachable = 1 << 20;  // more bytes than any move costs

// The screen's cells of a row, indexed by the screen's column.
static const half_block* row_cells(const terminal_screen* screen, int row)
{
    return screen->cells + (row - screen->place.top) * screen->place.width - screen->place.left;
}

// The length of drawing again, as they are, the cells from column from up
// to column to on row, when each is a space or a block the pen has the
// colours for and the whole is shorter than limit; otherwise unreachable.
static int rewrite_length(const terminal_screen* screen, int from, int to, int row,
                          glyph_set glyphs, colour_depth depth, int limit)
{
    const half_block* cells = row_cells(screen, row);
    int length = 0;
    for (int x = from; x < to; ++x) {
        if (fewest_codes(cells[x], glyphs, screen->pen) != 0)
            return unreachable;
        length += glyph_length(best_way(cells[x], glyphs, screen->pen, depth).shape);
        if (length >= limit)
            return unreachable;
    }
    return length;
}

// A move along row from column from to column to; its length, and the
// move itself when out is not null.
static int move_along(const terminal_screen* screen, int from, int to, int row,
                      glyph_set glyphs, colour_depth depth, code_piece* out)
{
    if (from == to)
        return 0;
    int distance = to > from ? to - from : from - to;
    int step = step_length(distance), jump = column_length(to);
    int shortest_jump = step <= jump ? step : jump;
    int rewrite = to > from ? rewrite_length(screen, from, to, row, glyphs, depth, shortest_jump)
                            : unreachable;
    if (out && rewrite < shortest_jump) {
        const half_block* cells = row_cells(screen, row);
        for (int x = from; x < to; ++x)
            append_glyph(out, best_way(cells[x], glyphs, screen->pen, depth).shape);
    } else if (out && shortest_jump == step) {
        append_step(out, distance, to > from ? 'C' : 'D');
    } else if (out) {
        append_column(out, to);
    }
    return rewrite < shortest_jump ? rewrite : shortest_jump;
}

void move_cursor(terminal_screen* screen, int column, int row, glyph_set glyphs,
                 colour_depth depth, code_piece* out)
{
    int from_column = screen->cursor_column, from_row = screen->cursor_row;
    int rows = row > from_row ? row - from_row : from_row - row;
    int relative = unreachable;
    if (from_row >= 0)
        relative = (rows ? step_length(rows) : 0)
                 + move_along(screen, from_column, column, row, glyphs, depth, nullptr);
    if (relative >= position_length(column, row)) {
        append_position(out, column, row);
    } else {
        if (rows)
            append_step(out, rows, row > from_row ? 'B' : 'A');
        move_along(screen, from_column, column, row, glyphs, depth, out);
    }
    screen->cursor_column = column;
    screen->cursor_row = row;
}
