// What every tool shares in how it meets its user: the command line read
// as every program reads it (vga/command_line.h); its name before each of
// its messages; and the same checks and words for outputs it cannot or
// may not write, said before any work is done.
#pragma once

#include "vga/command_line.h"

// "<tool>: " and the message, on the error stream.
void say_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Why path cannot be written: error as the check or the write gave it,
// or, when it is 0, why as an encoder said it.
void say_cannot_write(const char* path, int error, const char* why = nullptr);

// True, having said why, if path may not be written: a folder; a file
// there already, unless replace; the standard output, by any name, where
// it is a terminal.
bool refuse_unless_writable(const char* path, bool replace);

// Whether count outputs may be written: none over the input, none over
// another, whatever names or links lead there (links to files not made
// yet too) and whatever replace says, and each writable. In the messages,
// input_is names the input ("the picture") and outputs_are the outputs
// ("two outputs"). False once it has said why.
bool outputs_stand_apart(const char* input, const char* input_is, const char* const* outputs,
                         int count, bool replace, const char* outputs_are);

// The names to show for paths: "standard output" or "standard input" for "-".
const char* output_name(const char* path);
const char* input_name(const char* path);
