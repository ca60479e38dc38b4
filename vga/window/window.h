// The window display, drawn with SDL.
#pragma once

#include "vga/host/display.h"

extern const display_ops window_display;

// Opens the window; null when it is open, otherwise why it is not.
const char* open_window(int fps);
