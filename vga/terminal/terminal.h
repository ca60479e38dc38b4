// The terminal display: the picture drawn with colour codes on the
// terminal the program runs in, and keys read from it.
#pragma once

#include "vga/display/display.h"
#include "vga/terminal/graphics_choice.h"

extern const display_ops terminal_display;

// Takes over the terminal on standard input and output, to draw on it with
// real pixels where it says it can show them, or with half blocks, as wish
// allows; null when done,
// otherwise why not, with the terminal left as it was. *asked_to_end is
// set when a signal to end came while the program waited in the
// background for the terminal: then no other display is to be tried.
const char* open_terminal(terminal_graphics wish, bool* asked_to_end);
