// The terminal display: the picture drawn with colour codes on the
// terminal the program runs in, and keys read from it.
#pragma once

#include "vga/display/display.h"

extern const display_ops terminal_display;

// Takes over the terminal on standard input and output; null when done,
// otherwise why not, with the terminal left as it was. *asked_to_end is
// set when a signal to end came while the program waited in the
// background for the terminal: then no other display is to be tried.
const char* open_terminal(bool* asked_to_end);
