// The terminal's own state, taken over for the picture and given back:
// the alternate screen, the cursor and the line discipline's settings,
// and a way to write to it that never waits.
#pragma once

#include <signal.h>
#include <stddef.h>

// The alternate screen, and no cursor: sent once the terminal is taken.
extern const char alternate_screen_codes[];
extern const size_t alternate_screen_codes_size;

enum foreground_wait { in_foreground, never_in_foreground, ended_in_background };

// Returns once the program is in the terminal's foreground. In the
// background it stops as job control expects, until it is brought to the
// foreground; SIGTERM, SIGINT or SIGHUP meanwhile end the wait, and so
// does a process group that nothing could bring to the foreground.
foreground_wait wait_for_foreground();

// Keeps the settings, then turns off echo and line mode and makes Ctrl-C
// and Ctrl-\ plain bytes, and opens the way to write that never waits.
// several_byte_characters: whether the frames hold UTF-8 characters that
// a cut could leave half sent. Null when done, otherwise why not, with
// nothing changed.
const char* take_terminal(bool several_byte_characters);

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

// Puts it back for a stop, to be taken over again by resume_terminal; sets
// output_thrown_away.
void suspend_terminal();

// Takes the terminal over again after a stop. When it was never given
// back, only puts the settings in force again, in case they were changed.
void resume_terminal();

// Set when a stop threw away what the terminal had not taken: what is
// still to be sent of a frame belongs to a screen that is gone.
extern volatile sig_atomic_t output_thrown_away;
