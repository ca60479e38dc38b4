// Which picture a terminal gets: real pixels where it says it can show
// them, the kitty graphics protocol first and sixel next, and half blocks
// otherwise, unless the user forces one. Under tmux or GNU screen, pixels
// reach the terminal outside only through its passthrough, which must be
// asked for.
#pragma once

#include "vga/terminal/terminal_query.h"

enum graphics_kind { graphics_cells, graphics_kitty, graphics_sixel };

enum graphics_wish { wish_any, wish_cells, wish_kitty, wish_sixel };

// Sixel needs a register for each palette index a frame may use.
constexpr int least_colour_registers = 256;

// What answers allows, as wished; multiplexed: the program runs inside
// tmux or GNU screen.
graphics_kind choose_graphics(const terminal_answers& answers, graphics_wish wish,
                              bool multiplexed);
