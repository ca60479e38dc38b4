#include "vga/terminal/graphics_choice.h"

#include <string.h>

graphics_kind choose_graphics(const terminal_answers& answers, graphics_wish wish,
                              bool multiplexed)
{
    switch (wish) {
    case wish_cells:
        return graphics_cells;
    case wish_kitty:
        return graphics_kitty;
    case wish_sixel:
        return graphics_sixel;
    case wish_any:
        break;
    }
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
