#include "vga/terminal/half_blocks.h"

#include <string.h>

static const char begin_update[] = "\x1B[?2026h";
static const char end_update[] = "\x1B[?2026l";
// Cleared with the terminal's own background, so reset first.
static const char clear_screen[] = "\x1B[0m\x1B[2J";

enum glyph { glyph_space, glyph_upper, glyph_lower, glyph_full };
static const char* const glyph_codes[] = {" ", "\xE2\x96\x80", "\xE2\x96\x84", "\xE2\x96\x88"};
static const int glyph_lengths[] = {1, 3, 3, 3};

// One way to show a cell: a glyph and the colours it needs in force, each
// unknown_colour where that layer does not show.
struct drawing {
    glyph shape;
    uint32_t fg, bg;
};

constexpr int max_ways = 2;
constexpr int unreachable = 1 << 20;  // more bytes than any way costs

// A cell of one colour is a space on it, or a full block in it; two
// pixels are an upper half block, or a lower one with the colours swapped.
static int ways_to_draw(half_block cell, glyph_set glyphs, drawing ways[max_ways])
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

static int digits(uint32_t n)
{
    int count = 1;
    for (uint32_t ten = 10; n >= ten && count < 10; ten *= 10)
        ++count;
    return count;
}

// Compared rather than counted: the picker asks this very often.
static int level_digits(uint32_t level)
{
    return 1 + (level >= 10) + (level >= 100);
}

// The length of "38;2;R;G;B" or "38;5;N".
static int colour_length(uint32_t colour, colour_depth depth)
{
    if (depth == colours_256)
        return 5 + level_digits(colour);
    return 7 + level_digits(colour >> 16 & 0xFF) + level_digits(colour >> 8 & 0xFF)
         + level_digits(colour & 0xFF);
}

static bool sets_fg(drawing way, terminal_pen pen)
{
    return way.fg != unknown_colour && way.fg != pen.fg;
}

static bool sets_bg(drawing way, terminal_pen pen)
{
    return way.bg != unknown_colour && way.bg != pen.bg;
}

// The bytes of the colour code, if any, and the glyph.
static int cost(drawing way, terminal_pen pen, colour_depth depth)
{
    bool fg = sets_fg(way, pen), bg = sets_bg(way, pen);
    int length = glyph_lengths[way.shape];
    if (fg || bg)
        length += 3 + (fg ? colour_length(way.fg, depth) : 0) + (bg ? colour_length(way.bg, depth) : 0)
                + (fg && bg);
    return length;
}

static terminal_pen pen_after(drawing way, terminal_pen pen)
{
    if (way.fg != unknown_colour)
        pen.fg = way.fg;
    if (way.bg != unknown_colour)
        pen.bg = way.bg;
    return pen;
}

static void append(code_piece* out, const char* bytes, size_t size)
{
    memcpy(out->bytes + out->size, bytes, size);
    out->size += size;
}

static void append_char(code_piece* out, char c)
{
    out->bytes[out->size++] = c;
}

static void append_number(code_piece* out, uint32_t n)
{
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        append_char(out, reversed[--count]);
}

static void append_colour(code_piece* out, char layer, uint32_t colour, colour_depth depth)
{
    append_char(out, layer);
    append_char(out, '8');
    if (depth == colours_24bit) {
        append(out, ";2;", 3);
        append_number(out, colour >> 16 & 0xFF);
        append_char(out, ';');
        append_number(out, colour >> 8 & 0xFF);
        append_char(out, ';');
        append_number(out, colour & 0xFF);
    } else {
        append(out, ";5;", 3);
        append_number(out, colour);
    }
}

static void draw(drawing way, colour_depth depth, terminal_screen* screen, code_piece* out)
{
    bool fg = sets_fg(way, screen->pen), bg = sets_bg(way, screen->pen);
    if (fg || bg) {
        // One code for both layers.
        append(out, "\x1B[", 2);
        if (fg)
            append_colour(out, '3', way.fg, depth);
        if (fg && bg)
            append_char(out, ';');
        if (bg)
            append_colour(out, '4', way.bg, depth);
        append_char(out, 'm');
    }
    append(out, glyph_codes[way.shape], size_t(glyph_lengths[way.shape]));
    screen->pen = pen_after(way, screen->pen);
    ++screen->cursor_column;
}

static bool same(half_block a, half_block b)
{
    return a.top == b.top && a.bottom == b.bottom;
}

static void begin_update_once(terminal_screen* screen, code_piece* out)
{
    if (screen->synced)
        return;
    append(out, begin_update, sizeof begin_update - 1);
    screen->synced = true;
    if (screen->clear_first) {
        append(out, clear_screen, sizeof clear_screen - 1);
        screen->clear_first = false;
        screen->pen = {unknown_colour, unknown_colour};
        screen->cursor_column = screen->cursor_row = -1;
    }
}

static bool same_pen(terminal_pen a, terminal_pen b)
{
    return a.fg == b.fg && a.bg == b.bg;
}

// The fewest colour codes a way to draw cell needs with pen: the question
// the picker asks of every cell of a row it sweeps, so answered without
// ways_to_draw.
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

// Of the ways to draw cell that need fewest colour codes with pen, the
// shortest.
static drawing best_way(half_block cell, glyph_set glyphs, terminal_pen pen, colour_depth depth)
{
    drawing ways[max_ways];
    int count = ways_to_draw(cell, glyphs, ways), best = 0;
    for (int i = 1; i < count; ++i) {
        int codes = sets_fg(ways[i], pen) + sets_bg(ways[i], pen);
        int best_codes = sets_fg(ways[best], pen) + sets_bg(ways[best], pen);
        if (codes < best_codes
            || (codes == best_codes && cost(ways[i], pen, depth) < cost(ways[best], pen, depth)))
            best = i;
    }
    return ways[best];
}

// The length of a count in a code, where 1 is the default and left out.
static int count_length(uint32_t n)
{
    return n == 1 ? 0 : digits(n);
}

// The length of drawing again, as they are, the cells from column from up
// to column to on row, when each is a space or a block the pen has the
// colours for and the whole is shorter than limit; otherwise unreachable.
static int redraw_length(const terminal_screen* screen, int from, int to, int row,
                         glyph_set glyphs, colour_depth depth, int limit)
{
    const half_block* cells = screen->cells + (row - screen->place.top) * screen->place.width
                            - screen->place.left;
    int length = 0;
    for (int x = from; x < to; ++x) {
        if (fewest_codes(cells[x], glyphs, screen->pen) != 0)
            return unreachable;
        length += glyph_lengths[best_way(cells[x], glyphs, screen->pen, depth).shape];
        if (length >= limit)
            return unreachable;
    }
    return length;
}

// A move along row from column from to column to; its length, and the
// move itself when out is not null. A short way forward over cells the pen
// can draw may be to draw them again.
static int move_along(terminal_screen* screen, int from, int to, int row, glyph_set glyphs,
                      colour_depth depth, code_piece* out)
{
    if (from == to)
        return 0;
    int distance = to > from ? to - from : from - to;
    int relative = 3 + count_length(uint32_t(distance));
    int absolute = 3 + count_length(uint32_t(to + 1));
    int jump = relative <= absolute ? relative : absolute;
    int again =
        to > from ? redraw_length(screen, from, to, row, glyphs, depth, jump) : unreachable;
    if (out && again < jump) {
        const half_block* cells = screen->cells + (row - screen->place.top) * screen->place.width
                                - screen->place.left;
        for (int x = from; x < to; ++x) {
            glyph shape = best_way(cells[x], glyphs, screen->pen, depth).shape;
            append(out, glyph_codes[shape], size_t(glyph_lengths[shape]));
        }
    } else if (out) {
        append(out, "\x1B[", 2);
        if (jump == relative) {
            if (distance > 1)
                append_number(out, uint32_t(distance));
            append_char(out, to > from ? 'C' : 'D');
        } else {
            if (to > 0)
                append_number(out, uint32_t(to + 1));
            append_char(out, 'G');
        }
    }
    return again < jump ? again : jump;
}

// The shortest move of the cursor to column and row: along its row, up or
// down and then along, or a full position; its length, and the move itself
// when out is not null.
static int move_to(terminal_screen* screen, int column, int row, glyph_set glyphs,
                   colour_depth depth, code_piece* out)
{
    int from_column = screen->cursor_column, from_row = screen->cursor_row;
    int length;
    if (from_row < 0) {
        length = unreachable;
    } else if (from_row == row) {
        length = move_along(screen, from_column, column, row, glyphs, depth, nullptr);
    } else {
        int rows = row > from_row ? row - from_row : from_row - row;
        length = 3 + count_length(uint32_t(rows))
               + move_along(screen, from_column, column, row, glyphs, depth, nullptr);
    }
    int position = 4 + digits(uint32_t(row + 1)) + digits(uint32_t(column + 1));
    if (!out)
        return length < position ? length : position;
    if (length >= position) {
        append(out, "\x1B[", 2);
        append_number(out, uint32_t(row + 1));
        append_char(out, ';');
        append_number(out, uint32_t(column + 1));
        append_char(out, 'H');
    } else {
        if (from_row != row) {
            int rows = row > from_row ? row - from_row : from_row - row;
            append(out, "\x1B[", 2);
            if (rows > 1)
                append_number(out, uint32_t(rows));
            append_char(out, row > from_row ? 'B' : 'A');
        }
        move_along(screen, from_column, column, row, glyphs, depth, out);
    }
    screen->cursor_column = column;
    screen->cursor_row = row;
    return length < position ? length : position;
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
            if (!same(has[left[i]], want[left[i]]))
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

// The cell of row y to draw next, and how; false when none is left. A
// search goes once round the row from the cursor for each pen: it draws
// every cell the pen has the colours for as it comes to them, and then
// the first of the rest that needs fewest colour codes, since a code that
// changes one colour is half one that changes two.
static bool pick(const half_block* wanted, int y, colour_depth depth, glyph_set glyphs,
                 terminal_screen* screen, int* picked, drawing* how)
{
    cell_rect place = screen->place;
    const half_block* want = wanted + y * place.width;
    const half_block* has = screen->cells + y * place.width;
    const int16_t* left = screen->row_left;
    bool restart = !same_pen(screen->pen, screen->search_pen);
    if (screen->row_left_count < 0) {
        screen->row_left_count = 0;
        for (int x = 0; x < place.width; ++x)
            if (!same(has[x], want[x]))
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
            if (same(has[x], want[x]))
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
        if (best >= 0 && !same(has[best], want[best])) {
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

void forget_screen(terminal_screen* screen, cell_rect place, half_block* cells)
{
    screen->place = place;
    screen->cells = cells;
    for (int i = 0; i < place.width * place.height; ++i)
        cells[i] = {unknown_colour, unknown_colour};
    screen->pen = {unknown_colour, unknown_colour};
    screen->cursor_column = screen->cursor_row = -1;
    screen->clear_first = true;
    screen->passing = screen->again = screen->synced = false;
    screen->next = 0;
    screen->row_left_count = -1;
    screen->search_pen = screen->pen;
}

void start_pass(terminal_screen* screen)
{
    if (screen->passing) {
        screen->again = true;
        return;
    }
    screen->passing = true;
    screen->next = 0;
    screen->row_left_count = -1;
}

bool continue_pass(const half_block* wanted, colour_depth depth, glyph_set glyphs,
                   terminal_screen* screen, code_piece* out)
{
    out->size = 0;
    if (!screen->passing)
        return false;
    // A screen that must be cleared is, even with no cell to draw on it.
    if (screen->clear_first)
        begin_update_once(screen, out);
    cell_rect place = screen->place;
    while (out->size < piece_bytes) {
        if (screen->next == place.height) {
            if (screen->synced)
                append(out, end_update, sizeof end_update - 1);
            screen->synced = false;
            if (!screen->again) {
                screen->passing = false;
                return false;
            }
            screen->again = false;
            screen->next = 0;
            screen->row_left_count = -1;
            continue;
        }
        int y = screen->next, x = 0;
        drawing how = {glyph_space, unknown_colour, unknown_colour};
        if (!pick(wanted, y, depth, glyphs, screen, &x, &how)) {
            ++screen->next;
            screen->row_left_count = -1;
            continue;
        }
        begin_update_once(screen, out);
        move_to(screen, place.left + x, place.top + y, glyphs, depth, out);
        draw(how, depth, screen, out);
        screen->cells[y * place.width + x] = wanted[y * place.width + x];
        ++screen->row_drawn;
    }
    return true;
}
