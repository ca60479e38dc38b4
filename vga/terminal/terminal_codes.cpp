/*
 * Writes cursor and colour codes into a piece, and tells the length of each without writing it.
 * Each length function repeats the choices of its writer, such as leaving out a 1 or an unknown
 * colour, so a change to one must be made in the other. The writers append at the piece's size and
 * do not check for room, which the caller must see to.
 */
#include "vga/terminal/terminal_codes.h"

#include <string.h>

static int digits(uint32_t n)
{
    int count = 1;
    // The stop at 10 is needed for large numbers: for 4000000000 the next ten would wrap to
    // 1410065408 and count an eleventh digit.
    for (uint32_t ten = 10; n >= ten && count < 10; ten *= 10)
        ++count;
    return count;
}

// Compared rather than counted: the planner asks this very often.
static int level_digits(uint32_t level)
{
    return 1 + (level >= 10) + (level >= 100);
}

// The length of a count in a code, where 1 is the default and left out.
static int count_length(uint32_t n)
{
    return n == 1 ? 0 : digits(n);
}

void append_bytes(code_piece* out, const char* bytes, size_t size)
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
    // Ten digits hold the largest 32-bit number, and the loop runs once even for 0, which a colour
    // level needs written.
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        append_char(out, reversed[--count]);
}

// The length of "38;2;R;G;B" or "38;5;N".
static int layer_length(uint32_t colour, colour_depth depth)
{
    if (depth == colours_256)
        return 5 + level_digits(colour);
    return 7 + level_digits(colour >> 16 & 0xFF) + level_digits(colour >> 8 & 0xFF)
         + level_digits(colour & 0xFF);
}

static void append_layer(code_piece* out, char layer, uint32_t colour, colour_depth depth)
{
    append_char(out, layer);
    append_char(out, '8');
    if (depth == colours_24bit) {
        append_bytes(out, ";2;", 3);
        append_number(out, colour >> 16 & 0xFF);
        append_char(out, ';');
        append_number(out, colour >> 8 & 0xFF);
        append_char(out, ';');
        append_number(out, colour & 0xFF);
    } else {
        append_bytes(out, ";5;", 3);
        append_number(out, colour);
    }
}

int colour_code_length(uint32_t fg, uint32_t bg, colour_depth depth)
{
    bool set_fg = fg != unknown_colour, set_bg = bg != unknown_colour;
    if (!set_fg && !set_bg)
        return 0;
    // The 3 is ESC, '[' and 'm', and the last term the ';' between the layers. Foreground 15 on
    // background 0 in 256 colours is 3 + 7 + 6 + 1 = 17 bytes.
    return 3 + (set_fg ? layer_length(fg, depth) : 0) + (set_bg ? layer_length(bg, depth) : 0)
         + (set_fg && set_bg);
}

void append_colour_code(code_piece* out, uint32_t fg, uint32_t bg, colour_depth depth)
{
    bool set_fg = fg != unknown_colour, set_bg = bg != unknown_colour;
    if (!set_fg && !set_bg)
        return;
    append_bytes(out, "\x1B[", 2);
    if (set_fg)
        append_layer(out, '3', fg, depth);
    if (set_fg && set_bg)
        append_char(out, ';');
    if (set_bg)
        append_layer(out, '4', bg, depth);
    append_char(out, 'm');
}

int step_length(int count)
{
    return 3 + count_length(uint32_t(count));
}

void append_step(code_piece* out, int count, char direction)
{
    append_bytes(out, "\x1B[", 2);
    // Count must be at least 1: a 0 would be left out here, but step_length counts a digit for it.
    if (count > 1)
        append_number(out, uint32_t(count));
    append_char(out, direction);
}

int column_length(int column)
{
    return 3 + count_length(uint32_t(column + 1));
}

void append_column(code_piece* out, int column)
{
    append_bytes(out, "\x1B[", 2);
    if (column > 0)
        append_number(out, uint32_t(column + 1));
    append_char(out, 'G');
}

int position_length(int column, int row)
{
    // The 4 is ESC, '[', ';' and 'H'. Both numbers are written even when 1: column 9 of row 0 is
    // "1;10", 7 bytes in all.
    return 4 + digits(uint32_t(row + 1)) + digits(uint32_t(column + 1));
}

void append_position(code_piece* out, int column, int row)
{
    append_bytes(out, "\x1B[", 2);
    append_number(out, uint32_t(row + 1));
    append_char(out, ';');
    append_number(out, uint32_t(column + 1));
    append_char(out, 'H');
}
