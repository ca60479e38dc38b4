// The window display, drawn with SDL.
#pragma once

#include <SDL.h>

#include "vga/display/display.h"

extern const display_ops window_display;

// Opens the window, black, with vsync unless fps is 0, for unpaced runs
// that go as fast as they can; null when it is open, otherwise why not.
const char* open_window(int fps);

// What an SDL event means to the demo, added to events: a key that puts a
// keystroke in a PC's keyboard queue (Shift, Ctrl, Alt, the locks and the
// like alone do not), a close, or a picture to show again.
void take_window_event(const SDL_Event& event, display_events* events);
