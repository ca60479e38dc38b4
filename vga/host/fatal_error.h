// How the host ends the program on a fatal error, beside vga.h's
// fatal_error: where the message goes besides standard error.
#pragma once

// How the program shows a fatal error where standard error is no terminal
// (or closed), as a dialog: called with the message, after the screen is
// given back and the message written to standard error. The program's
// choice of display hands it over once; until then, and with null, it is
// standard error alone.
void show_fatal_errors_with(void (*show)(const char* message));

// fatal_error for an end the user asked for, as a signal while the
// terminal is waited for: the message on standard error alone, never in
// the dialog.
[[noreturn]] void end_as_asked(const char* message);
