// The window display, drawn with SDL.
#pragma once

#include <SDL.h>

#include "vga/display/display.h"

extern const display_ops window_display;

// Opens the window, black, with vsync unless fps is 0, for unpaced runs
// that go as fast as they can; null when it is open, otherwise why not,
// with *unnamed set when nothing named a display to open it on (no
// DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER).
const char* open_window(int fps, bool* unnamed);

// Shows message in a dialog of its own, titled with the program's name,
// where a display is named to show it on, and waits until it is closed;
// the window need not be open. A signal that ends the program meanwhile
// takes the dialog with it.
void show_error_dialog(const char* message);

// The environment's value of name; null where it is unset or empty.
const char* non_empty_env(const char* name);
