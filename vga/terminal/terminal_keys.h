// Keys from the terminal, one keystroke at a time: a character (of one to
// four bytes of UTF-8) or an escape sequence such as an arrow or a function
// key. A keystroke's bytes arrive together, so the reader ends one that is
// still incomplete when no more come.
#pragma once

#include <stdint.h>

constexpr int max_keystroke_bytes = 32;  // longer ones are cut off there

// True when the count bytes read so far make a whole keystroke.
bool keystroke_complete(const uint8_t* bytes, int count);

struct reply_reader;

// Reads one keystroke from standard input, byte by byte so as to leave the
// next one where it is, with the terminal's replies taken out by replies,
// whenever they come; its first byte, or -1 when none came.
int read_keystroke(reply_reader* replies);
