// The terminal's own state, taken over for the picture and given back:
// the alternate screen, the cursor and the line discipline's settings.
#pragma once

#include <stddef.h>

// Keeps the settings, then turns off echo and line mode and makes Ctrl-C
// and Ctrl-\ plain bytes, switches to the alternate screen and hides the
// cursor. Null when done, otherwise why not, with nothing changed.
const char* take_terminal();

// The three below are safe in a signal handler.

// Puts back what take_terminal changed, for good; does nothing when there
// is nothing to give back.
void give_back_terminal();

// Puts it back for a stop, to be taken over again by resume_terminal.
void suspend_terminal();

// Takes the terminal over again after a stop. When it was never given
// back, only puts the settings in force again, in case they were changed.
void resume_terminal();

// Sends a frame's bytes to the screen, all of them unless the picture is
// lost meanwhile (it will be drawn afresh).
void send_to_terminal(const char* bytes, size_t size);
