#include "vga/terminal/graphics_choice.h"

#include <string.h>

bool parse_graphics(const char* text, terminal_graphics* graphics)
{
    if (!text || !*text)
        *graphics = graphics_asked;
    else if (strcmp(text, "cells") == 0)
        *graphics = graphics_cells;
    else if (strcmp(text, "kitty") == 0)
        *graphics = graphics_kitty;
    else if (strcmp(text, "sixel") == 0)
        *graphics = graphics_sixel;
    else
        return false;
    return true;
}

terminal_graphics choose_graphics(const terminal_answers& answers, terminal_graphics wish,
                                  bool multiplexed)
{
    if (wish != graphics_asked)
        return wish;
    // A multiplexer answers for itself, and keeps what it does not know
    // from the terminal outside; tmux's passthrough is off unless set.
    if (multiplexed || strncmp(answers.version, "tmux", 4) == 0)
        return graphics_cells;
    // Pixels are placed by the cell.
    if (answers.cell_width <= 0 || answers.cell_height <= 0)
        return graphics_cells;
    if (answers.kitty_graphics)
        return graphics_kitty;
    // A terminal that does not say how many registers it has is taken to
    // have as many as today's do.
    if (answers.sixel
        && (answers.colour_registers == 0 || answers.colour_registers >= least_colour_registers))
        return graphics_sixel;
    return graphics_cells;
}
