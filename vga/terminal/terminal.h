// The terminal display: the picture in "▀" half blocks, drawn with colour
// codes on the terminal the program runs in, and keys read from it.
#pragma once

#include "vga/host/display.h"

extern const display_ops terminal_display;

// Takes over the terminal on standard input and output; null when done,
// otherwise why not, with the terminal left as it was.
const char* open_terminal();
