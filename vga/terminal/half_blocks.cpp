// The pass: row by row, the cells that differ from the newest picture,
// each drawn the shortest way from where the cursor and the pen are, in
// pieces, inside synchronized-output marks so that the terminal shows no
// half-drawn frame.
#include "vga/terminal/half_blocks.h"

#include "vga/terminal/cell_search.h"
#include "vga/terminal/cursor_moves.h"
#include "vga/terminal/terminal_codes.h"

static const char begin_update[] = "\x1B[?2026h";
static const char end_update[] = "\x1B[?2026l";
// Cleared with the terminal's own background, so reset first.
static const char clear_screen[] = "\x1B[0m\x1B[2J";

static void begin_update_once(terminal_screen* screen, code_piece* out)
{
    if (screen->in_update)
        return;
    append_bytes(out, begin_update, sizeof begin_update - 1);
    screen->in_update = true;
    if (screen->clear_first) {
        append_bytes(out, clear_screen, sizeof clear_screen - 1);
        screen->clear_first = false;
        screen->pen = {unknown_colour, unknown_colour};
        screen->cursor_column = screen->cursor_row = -1;
    }
}

static void begin_row(terminal_screen* screen, int row)
{
    screen->pass_row = row;
    screen->row_left_count = -1;
}

void forget_screen(terminal_screen* screen, cell_rect place, half_block* cells)
{
    screen->place = place;
    screen->cells = cells;
    for (int i = 0; i < place.width * place.height; ++i)
        cells[i] = {unknown_colour, unknown_colour};
    screen->pen = {unknown_colour, unknown_colour};
    screen->cursor_column = screen->cursor_row = -1;
    screen->clear_first = true;
    screen->pass_under_way = screen->newer_picture = screen->in_update = false;
    begin_row(screen, 0);
    screen->search_pen = screen->pen;
}

void start_pass(terminal_screen* screen)
{
    if (screen->pass_under_way) {
        screen->newer_picture = true;
        return;
    }
    screen->pass_under_way = true;
    begin_row(screen, 0);
}

bool continue_pass(const half_block* wanted, colour_depth depth, glyph_set glyphs,
                   terminal_screen* screen, code_piece* out)
{
    out->size = 0;
    if (!screen->pass_under_way)
        return false;
    // A screen that must be cleared is, even with no cell to draw on it.
    if (screen->clear_first)
        begin_update_once(screen, out);
    cell_rect place = screen->place;
    while (out->size < piece_bytes) {
        if (screen->pass_row == place.height) {
            if (screen->in_update)
                append_bytes(out, end_update, sizeof end_update - 1);
            screen->in_update = false;
            if (!screen->newer_picture) {
                screen->pass_under_way = false;
                return false;
            }
            screen->newer_picture = false;
            begin_row(screen, 0);
            continue;
        }
        int y = screen->pass_row, x = 0;
        cell_way how = {glyph_space, unknown_colour, unknown_colour};
        if (!pick_next_cell(wanted, y, depth, glyphs, screen, &x, &how)) {
            begin_row(screen, y + 1);
            continue;
        }
        begin_update_once(screen, out);
        move_cursor(screen, place.left + x, place.top + y, glyphs, depth, out);
        draw_cell(how, depth, screen, out);
        screen->cells[y * place.width + x] = wanted[y * place.width + x];
        ++screen->row_drawn;
    }
    return true;
}
