/*
 * Weighs the ways to draw a cell against the colours already in force, and writes the chosen one.
 * In a way, unknown_colour marks a layer that does not show; from fg_to_set and bg_to_set it means
 * no code is needed. fewest_codes works out directly the count that best_way minimises, so the two
 * must change together.
 */
#include "vga/terminal/cell_ways.h"

#include "vga/terminal/terminal_codes.h"

// Both tables are indexed by glyph, in the enum's order; the lengths are in bytes, not columns.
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
    // A layer that does not show gives unknown_colour whatever the pen holds, so it never costs a
    // code.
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

int fewest_codes(half_block cell, glyph_set glyphs, terminal_pen pen)
{
    if (glyphs == glyphs_spaces)
        return pen.bg != cell.top;
    // The background suits a space and the foreground a full block, so either one having the
    // colour is enough.
    if (cell.top == cell.bottom)
        return pen.bg != cell.top && pen.fg != cell.top;
    // With pen red on blue and a cell blue over red, upper needs 2 codes and lower 0.
    int upper = (pen.fg != cell.top) + (pen.bg != cell.bottom);
    int lower = (pen.fg != cell.bottom) + (pen.bg != cell.top);
    return upper < lower ? upper : lower;
}

cell_way best_way(half_block cell, glyph_set glyphs, terminal_pen pen, colour_depth depth)
{
    cell_way ways[max_ways];
    int count = ways_to_draw(cell, glyphs, ways), best = 0;
    for (int i = 1; i < count; ++i) {
        int codes = codes_needed(ways[i], pen), best_codes = codes_needed(ways[best], pen);
        // Bytes matter only between equal code counts; a full tie keeps the earlier way.
        if (codes < best_codes
            || (codes == best_codes && cost(ways[i], pen, depth) < cost(ways[best], pen, depth)))
            best = i;
    }
    return ways[best];
}

int glyph_length(glyph shape)
{
    return glyph_lengths[shape];
}

void append_glyph(code_piece* out, glyph shape)
{
    append_bytes(out, glyph_codes[shape], size_t(glyph_lengths[shape]));
}

void draw_cell(cell_way way, colour_depth depth, terminal_screen* screen, code_piece* out)
{
    // The code must be worked out before the pen is updated below, and sent before the glyph it
    // colours.
    append_colour_code(out, fg_to_set(way, screen->pen), bg_to_set(way, screen->pen), depth);
    append_glyph(out, way.shape);
    // A layer the way leaves out keeps its colour in the terminal, so the pen keeps it too, for
    // later cells to use.
    if (way.fg != unknown_colour)
        screen->pen.fg = way.fg;
    if (way.bg != unknown_colour)
        screen->pen.bg = way.bg;
    ++screen->cursor_column;
}
