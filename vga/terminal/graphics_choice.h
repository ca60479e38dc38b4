// Which picture a terminal gets: real pixels where it says it can show
// them, the kitty graphics protocol first and sixel next, and half blocks
// otherwise, unless the user forces one. Under tmux or GNU screen, pixels
// reach the terminal outside only through its passthrough, which must be
// asked for.
#pragma once

#include "vga/terminal/terminal_query.h"

// The drawing: as a wish, graphics_asked leaves it to what the terminal
// answers; chosen, it is one of the other three.
enum terminal_graphics { graphics_asked, graphics_cells, graphics_kitty, graphics_sixel };

// A setting of "cells", "kitty" or "sixel"; unset or empty is
// graphics_asked. False otherwise.
bool parse_graphics(const char* text, terminal_graphics* graphics);

// Sixel needs a register for each palette index a frame may use.
constexpr int least_colour_registers = 256;

// What answers allows, as wished; multiplexed: the program runs inside
// tmux or GNU screen.
terminal_graphics choose_graphics(const terminal_answers& answers, terminal_graphics wish,
                                  bool multiplexed);
