// The signals that matter while the terminal shows the picture. Ending
// ones ask for the normal shut-down; fatal ones give the terminal back and
// then take their course; a stop gives it back until the program goes on.
#pragma once

#include <signal.h>

extern volatile sig_atomic_t end_requested;  // SIGTERM, SIGHUP or SIGINT came
extern volatile sig_atomic_t screen_lost;    // the size changed, or a stop took the screen

// Installs the handlers and opens the wake-up pipe; false when the pipe
// cannot be had.
bool catch_terminal_signals();

// Puts back the handlers that were there before, and closes the pipe.
void release_terminal_signals();

// Readable when a signal may have asked for something: for a poll to wake.
int signal_wake_fd();

// Empties the wake-up pipe.
void drain_signal_wakes();
