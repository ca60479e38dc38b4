#include "vga/terminal/half_blocks.h"

#include "vga/terminal/terminal_codes.h"

// Where the picture goes, and what each cell shows.

cell_rect fit_cells(int columns, int rows)
{
    int usable_columns = columns - 1, usable_rows = rows - 1;
    if (usable_columns <= 0 || usable_rows <= 0)
        return {0, 0, 0, 0};
    int fit_columns = usable_columns < max_picture_columns ? usable_columns : max_picture_columns;
    int fit_rows = usable_rows < max_picture_rows ? usable_rows : max_picture_rows;
    picture_rect pixels = fit_picture(fit_columns, 2 * fit_rows);
    int width = pixels.w, height = pixels.h / 2;
    if (width == 0 || height == 0)
        return {0, 0, 0, 0};
    return {(usable_columns - width) / 2, (usable_rows - height) / 2, width, height};
}

void sample_cells(const uint8_t* pixels, const uint32_t colours[dac_entries], cell_rect place,
                  glyph_set glyphs, half_block* cells)
{
    int rows_per_cell = glyphs == glyphs_blocks ? 2 : 1;
    int pixel_rows = rows_per_cell * place.height;
    int16_t columns[max_picture_columns];  // the screen's column each cell's shows
    for (int x = 0; x < place.width; ++x)
        columns[x] = int16_t(nearest_source_pixel(x, place.width, screen_width));
    for (int y = 0; y < place.height; ++y) {
        int top = rows_per_cell * y, bottom = top + rows_per_cell - 1;
        const uint8_t* upper =
            pixels + nearest_source_pixel(top, pixel_rows, screen_height) * screen_width;
        const uint8_t* lower =
            pixels + nearest_source_pixel(bottom, pixel_rows, screen_height) * screen_width;
        for (int x = 0; x < place.width; ++x)
            *cells++ = {colours[upper[columns[x]]], colours[lower[columns[x]]]};
    }
}

// The colours as sent.

static const uint8_t cube_levels[6] = {0, 95, 135, 175, 215, 255};  // each axis of the cube

static int nearest_cube_level(int level)
{
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        int d = level - cube_levels[i], best_d = level - cube_levels[best];
        if (d * d < best_d * best_d)
            best = i;
    }
    return best;
}

uint8_t nearest_256_colour(uint8_t red, uint8_t green, uint8_t blue)
{
    int r = nearest_cube_level(red), g = nearest_cube_level(green), b = nearest_cube_level(blue);
    uint8_t cube = uint8_t(16 + 36 * r + 6 * g + b);
    if (red != green || green != blue)
        return cube;
    // The ramp runs 8, 18, ..., 238 in steps of 10.
    int step = red < 8 ? 0 : red > 238 ? 23 : (red - 8 + 5) / 10;
    int ramp_off = red - (8 + 10 * step), cube_off = red - cube_levels[r];
    return ramp_off * ramp_off < cube_off * cube_off ? uint8_t(232 + step) : cube;
}

void colours_as_sent(const uint32_t argb[dac_entries], colour_depth depth,
                     uint32_t sent[dac_entries])
{
    for (int i = 0; i < dac_entries; ++i) {
        uint32_t rgb = argb[i] & 0xFFFFFF;
        sent[i] = depth == colours_24bit
                      ? rgb
                      : nearest_256_colour(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
}

// The ways to draw one cell, and the choice between them: the best way is
// the one that needs the fewest colour codes with the pen as it is, and of
// those the shortest.

enum glyph { glyph_space, glyph_upper, glyph_lower, glyph_full };

// One way to show a cell: a glyph and the colours it needs in force, each
// unknown_colour where that layer does not show.
struct cell_way {
    glyph shape;
    uint32_t fg, bg;
};

static const char* const glyph_codes[] = {" ", "\xE2\x96\x80", "\xE2\x96\x84", "\xE2\x96\x88"};
static const int glyph_lengths[] = {1, 3, 3, 3};

constexpr int max_ways = 2;

static int ways_to_draw(half_block cell, glyph_set glyphs, cell_way ways[max_ways])
{
    if (glyphs == glyphs_spaces) {
        ways[0] = {glyph_space, unknown_colour, cell.top};
        return 1;
    }
    if (cell.top == cell.bottom) {
        ways[0] = {glyph_space, unknown_colour, cell.top};
        ways[1] = {glyph_full, cell.top, unknown_colour};
    } else {
        ways[0] = {glyph_upper, cell.top, cell.bottom};
        ways[1] = {glyph_lower, cell.bottom, cell.top};
    }
    return 2;
}

// The colours the way must set, unknown_colour for a layer the pen has.
static uint32_t fg_to_set(cell_way way, terminal_pen pen)
{
    return way.fg != pen.fg ? way.fg : unknown_colour;
}

static uint32_t bg_to_set(cell_way way, terminal_pen pen)
{
    return way.bg != pen.bg ? way.bg : unknown_colour;
}

static int codes_needed(cell_way way, terminal_pen pen)
{
    return (fg_to_set(way, pen) != unknown_colour) + (bg_to_set(way, pen) != unknown_colour);
}

// The bytes of the colour code, if any, and the glyph.
static int cost(cell_way way, terminal_pen pen, colour_depth depth)
{
    return glyph_lengths[way.shape]
         + colour_code_length(fg_to_set(way, pen), bg_to_set(way, pen), depth);
}

static int fewest_codes(half_block cell, glyph_set glyphs, terminal_pen pen)
{
    if (glyphs == glyphs_spaces)
        return pen.bg != cell.top;
    if (cell.top == cell.bottom)
        return pen.bg != cell.top && pen.fg != cell.top;
    int upper = (pen.fg != cell.top) + (pen.bg != cell.bottom);
    int lower = (pen.fg != cell.bottom) + (pen.bg != cell.top);
    return upper < lower ? upper : lower;
}

static cell_way best_way(half_block cell, glyph_set glyphs, terminal_pen pen, colour_depth depth)
{
    cell_way ways[max_ways];
    int count = ways_to_draw(cell, glyphs, ways), best = 0;
    for (int i = 1; i < count; ++i) {
        int codes = codes_needed(ways[i], pen), best_codes = codes_needed(ways[best], pen);
        if (codes < best_codes
            || (codes == best_codes && cost(ways[i], pen, depth) < cost(ways[best], pen, depth)))
            best = i;
    }
    return ways[best];
}

static int glyph_length(glyph shape)
{
    return glyph_lengths[shape];
}

static void append_glyph(code_piece* out, glyph shape)
{
    append_bytes(out, glyph_codes[shape], size_t(glyph_lengths[shape]));
}

static void draw_cell(cell_way way, colour_depth depth, terminal_screen* screen, code_piece* out)
{
    append_colour_code(out, fg_to_set(way, screen->pen), bg_to_set(way, screen->pen), depth);
    append_glyph(out, way.shape);
    if (way.fg != unknown_colour)
        screen->pen.fg = way.fg;
    if (way.bg != unknown_colour)
        screen->pen.bg = way.bg;
    ++screen->cursor_column;
}

// Which cell of a row the pass draws next.

static bool same_cell(half_block a, half_block b)
{
    return a.top == b.top && a.bottom == b.bottom;
}

static bool same_pen(terminal_pen a, terminal_pen b)
{
    return a.fg == b.fg && a.bg == b.bg;
}

// Starts a search of row y for its next cell, from the cursor on. Once
// half the columns left have been drawn, or made the same by a newer
// picture, they go.
static void restart_search(const half_block* want, const half_block* has, int y,
                           terminal_screen* screen)
{
    int16_t* left = screen->row_left;
    int count = screen->row_left_count;
    if (2 * screen->row_drawn >= count) {
        count = 0;
        for (int i = 0; i < screen->row_left_count; ++i)
            if (!same_cell(has[left[i]], want[left[i]]))
                left[count++] = left[i];
        screen->row_left_count = count;
        screen->row_drawn = 0;
    }
    cell_rect place = screen->place;
    int cursor = screen->cursor_row == place.top + y ? screen->cursor_column - place.left : 0;
    int low = 0, high = count;
    while (low < high) {
        int middle = (low + high) / 2;
        if (left[middle] < cursor)
            low = middle + 1;
        else
            high = middle;
    }
    screen->search_pen = screen->pen;
    screen->search_at = low < count ? low : 0;
    screen->search_left = count;
    screen->search_best = -1;
    screen->search_best_codes = 3;
}

static bool pick_next_cell(const half_block* wanted, int y, colour_depth depth, glyph_set glyphs,
                    terminal_screen* screen, int* picked, cell_way* how)
{
    cell_rect place = screen->place;
    const half_block* want = wanted + y * place.width;
    const half_block* has = screen->cells + y * place.width;
    const int16_t* left = screen->row_left;
    bool restart = !same_pen(screen->pen, screen->search_pen);
    if (screen->row_left_count < 0) {
        screen->row_left_count = 0;
        for (int x = 0; x < place.width; ++x)
            if (!same_cell(has[x], want[x]))
                screen->row_left[screen->row_left_count++] = int16_t(x);
        screen->row_drawn = 0;
        restart = true;
    }
    for (;;) {
        if (restart)
            restart_search(want, has, y, screen);
        int count = screen->row_left_count, at = screen->search_at, to_look = screen->search_left;
        int best = screen->search_best, best_codes = screen->search_best_codes, codes = 3, x = 0;
        while (to_look > 0) {
            x = left[at];
            if (++at == count)
                at = 0;
            --to_look;
            if (same_cell(has[x], want[x]))
                continue;
            codes = fewest_codes(want[x], glyphs, screen->pen);
            if (codes == 0)
                break;
            if (codes < best_codes) {
                best = x;
                best_codes = codes;
            }
        }
        screen->search_at = at;
        screen->search_left = to_look;
        screen->search_best = best;
        screen->search_best_codes = best_codes;
        if (codes == 0) {
            *picked = x;
            *how = best_way(want[x], glyphs, screen->pen, depth);
            return true;
        }
        if (best >= 0 && !same_cell(has[best], want[best])) {
            *picked = best;
            *how = best_way(want[best], glyphs, screen->pen, depth);
            return true;
        }
        // Round the whole row from a fresh start, and still nothing.
        if (restart)
            return false;
        restart = true;
    }
}

// The cursor's way to the next cell: along its row, up or down and then
// along, or a full position, whichever is shortest.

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

static void move_cursor(terminal_screen* screen, int column, int row, glyph_set glyphs,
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

// The pass.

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

// The drawing, as the terminal display takes it.

// However large a size the terminal claims, the picture's cells fit here.
static half_block newest_cells[max_picture_cells];  // the newest picture
static half_block shown_cells[max_picture_cells];   // the screen, as the bytes made so far leave it

static terminal_abilities drawn_with;       // how colours are sent and cells drawn
static uint32_t sent_colours[dac_entries];  // each palette index as its colour is sent
static terminal_screen drawn_screen;        // what the terminal shows, and the pass under way
static bool sent_colours_known;             // sent_colours holds the frames' colours

static void start_blocks(const terminal_abilities& taken)
{
    drawn_with = taken;
    sent_colours_known = false;
}

static void fit_blocks(int columns, int rows)
{
    forget_screen(&drawn_screen, fit_cells(columns, rows), shown_cells);
}

static void want_blocks(const display_frame& frame)
{
    if (frame.colours_changed || !sent_colours_known)
        colours_as_sent(frame.colours, drawn_with.depth, sent_colours);
    sent_colours_known = true;
    sample_cells(frame.pixels, sent_colours, drawn_screen.place, drawn_with.glyphs, newest_cells);
    start_pass(&drawn_screen);
}

static void next_blocks(code_piece* piece)
{
    continue_pass(newest_cells, drawn_with.depth, drawn_with.glyphs, &drawn_screen, piece);
}

static bool blocks_under_way()
{
    return drawn_screen.pass_under_way;
}

// Each escape code starts with ESC, and each cell with a space or the
// first byte of a UTF-8 character, which no other byte of theirs is.
static bool unit_starts(char byte)
{
    return byte == '\x1B' || byte == ' ' || (byte & 0xC0) == 0xC0;
}

static size_t blocks_unit_end(const code_piece& piece, size_t sent)
{
    size_t end = sent;
    if (end > 0 && end < piece.size)
        while (end < piece.size && !unit_starts(piece.bytes[end]))
            ++end;
    return end;
}

// A pass's update ended, and its colours taken out of force.
static const char* blocks_parting()
{
    drawn_screen.pass_under_way = false;
    if (!drawn_screen.in_update)
        return "\x1B[0m";
    drawn_screen.in_update = false;
    return "\x1B[?2026l\x1B[0m";
}

const terminal_drawing block_drawing = {start_blocks,     fit_blocks,      want_blocks,
                                        next_blocks,      blocks_under_way, blocks_unit_end,
                                        blocks_parting};
