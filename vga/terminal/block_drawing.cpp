#include "vga/terminal/cell_fit.h"
#include "vga/terminal/half_blocks.h"
#include "vga/terminal/terminal_drawing.h"
#include "vga/terminal/xterm_colours.h"

// However large a size the terminal claims, the picture's cells fit here.
static half_block wanted[max_picture_cells];  // the newest picture
static half_block shown[max_picture_cells];   // the screen, as the bytes made so far leave it

static terminal_abilities abilities;   // how colours are sent and cells drawn
static uint32_t colours[dac_entries];  // each palette index as its colour is sent
static terminal_screen screen;         // what the terminal shows, and the pass under way
static bool colours_known;             // colours holds the frames' colours as sent

static void start_blocks(const terminal_abilities& taken)
{
    abilities = taken;
    colours_known = false;
}

static void fit_blocks(int columns, int rows)
{
    forget_screen(&screen, fit_cells(columns, rows), shown);
}

static void want_blocks(const display_frame& frame)
{
    if (frame.colours_changed || !colours_known)
        colours_as_sent(frame.colours, abilities.depth, colours);
    colours_known = true;
    sample_cells(frame.pixels, colours, screen.place, abilities.glyphs, wanted);
    start_pass(&screen);
}

static void next_blocks(code_piece* piece)
{
    continue_pass(wanted, abilities.depth, abilities.glyphs, &screen, piece);
}

static bool blocks_under_way()
{
    return screen.pass_under_way;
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
    screen.pass_under_way = false;
    if (!screen.in_update)
        return "\x1B[0m";
    screen.in_update = false;
    return "\x1B[?2026l\x1B[0m";
}

const terminal_drawing block_drawing = {start_blocks,     fit_blocks,      want_blocks,
                                        next_blocks,      blocks_under_way, blocks_unit_end,
                                        blocks_parting};
