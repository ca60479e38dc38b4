// The terminal's own state, taken over for the picture and given back:
// the alternate screen, the cursor and the line discipline's settings,
// and a way to write to it that never waits.
#pragma once

#include <stddef.h>

#include "vga/terminal/terminfo_caps.h"

// The alternate screen, and no cursor, in the terminal's own codes: sent
// once the terminal is taken.
extern char alternate_screen_codes[];
extern size_t alternate_screen_codes_size;

// Keeps the settings, then turns off echo and line mode and makes Ctrl-C
// and Ctrl-\ plain bytes, and opens the way to write that never waits.
// codes: the terminal's own, for its screen and cursor. Null when done,
// otherwise why not, with nothing changed.
const char* take_terminal(const terminal_caps& codes);

// What the frames will be: whether they hold UTF-8 characters that a cut
// could leave half sent, and what the give-back must send first to take
// their picture away (a static string).
void expect_frames(bool several_byte_characters, const char* farewell);

// After each write: whether it left a code, a character or a frame part
// sent, which the give-back must then end; screen: whether the alternate
// screen's codes have begun to go out, which the give-back then undoes.
void note_output(bool unfinished, bool screen);

// Where frames are written: poll it for POLLOUT.
int terminal_output();

// Writes what the terminal takes now of size bytes, without waiting: how
// many, or -1 once it takes no more for good (it has gone).
long write_to_terminal(const char* bytes, size_t size);

// The four below are safe in a signal handler. None waits for the
// terminal to take what it was sent: what it has not taken is thrown away.

// Puts back what take_terminal changed, for good; does nothing when there
// is nothing to give back.
void give_back_terminal();

// Puts it back for a stop, to be taken over again by resume_terminal;
// true when it did, which threw away what the terminal had not taken: what
// is still to be sent of a frame belongs to a screen that is gone.
bool suspend_terminal();

// Takes the terminal over again after a stop. When it was never given
// back, only puts the settings in force again, in case they were changed.
void resume_terminal();

