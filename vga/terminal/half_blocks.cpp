#include "vga/terminal/half_blocks.h"

static const char upper_half[] = "\xE2\x96\x80";  // U+2580, in UTF-8

static void append_number(std::string* out, uint32_t n)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        out->push_back(digits[--count]);
}

// "38;2;R;G;B" or "38;5;N", with 48 for the background.
static void append_colour(std::string* out, char layer, uint32_t colour, colour_depth depth)
{
    out->push_back(layer);
    out->push_back('8');
    if (depth == colours_24bit) {
        out->append(";2;");
        append_number(out, colour >> 16 & 0xFF);
        out->push_back(';');
        append_number(out, colour >> 8 & 0xFF);
        out->push_back(';');
        append_number(out, colour & 0xFF);
    } else {
        out->append(";5;");
        append_number(out, colour);
    }
}

static void append_colours(std::string* out, half_block cell, colour_depth depth, terminal_pen* pen)
{
    bool new_fg = cell.top != pen->fg, new_bg = cell.bottom != pen->bg;
    if (!new_fg && !new_bg)
        return;
    out->append("\x1B[");
    if (new_fg)
        append_colour(out, '3', cell.top, depth);
    if (new_fg && new_bg)
        out->push_back(';');
    if (new_bg)
        append_colour(out, '4', cell.bottom, depth);
    out->push_back('m');
    pen->fg = cell.top;
    pen->bg = cell.bottom;
}

// Forward along the row is shorter to say than a full position.
static void append_move(std::string* out, int from_column, int from_row, int column, int row)
{
    out->append("\x1B[");
    if (row == from_row && column > from_column) {
        if (column - from_column > 1)
            append_number(out, uint32_t(column - from_column));
        out->push_back('C');
    } else {
        append_number(out, uint32_t(row + 1));
        out->push_back(';');
        append_number(out, uint32_t(column + 1));
        out->push_back('H');
    }
}

void encode_frame(const half_block* now, const half_block* before, cell_rect place,
                  colour_depth depth, terminal_pen* pen, std::string* out)
{
    size_t start = out->size();
    out->append("\x1B[?2026h");
    if (!before) {
        // Cleared with the terminal's own background, so reset first.
        out->append("\x1B[0m\x1B[2J");
        pen->fg = pen->bg = unknown_colour;
    }
    bool sent = false;
    int cursor_column = -1, cursor_row = -1;  // unknown until the first move
    for (int y = 0; y < place.height; ++y) {
        for (int x = 0; x < place.width; ++x) {
            int i = y * place.width + x;
            half_block cell = now[i];
            if (before && before[i].top == cell.top && before[i].bottom == cell.bottom)
                continue;
            int column = place.left + x, row = place.top + y;
            if (column != cursor_column || row != cursor_row)
                append_move(out, cursor_column, cursor_row, column, row);
            append_colours(out, cell, depth, pen);
            out->append(upper_half);
            cursor_column = column + 1;
            cursor_row = row;
            sent = true;
        }
    }
    if (before && !sent) {
        out->resize(start);
        return;
    }
    out->append("\x1B[?2026l");
}
