// The host's screen: video memory, the one display that shows it, and the
// frame's way from the back buffer to that display.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

extern uint8_t video_memory[screen_bytes];  // what the display shows
extern uint8_t* back_buffer;                // the frame being drawn

// Listens to the open display until until_ns on the monotonic clock, or
// only looks when that has passed, or waits for something with
// forever_ns; queues the keystrokes it hears, and a close as
// end_keystroke, and shows the frame again where the display lost it.
// Returns as soon as something comes; false at once when no display that
// hears keys is open.
bool listen_to_display(int64_t until_ns);

// How the program shows a fatal error where standard error is no terminal
// (or closed), as a dialog: called with the message, after the screen is
// given back and the message written to standard error. Null, as at the
// start, leaves it to standard error alone.
void show_fatal_errors_with(void (*show)(const char* message));
