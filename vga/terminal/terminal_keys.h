// Which bytes from a terminal make one keystroke: a character (of one to
// four bytes of UTF-8) or an escape sequence such as an arrow or a function
// key. A keystroke's bytes arrive together, so the reader ends one that is
// still incomplete when no more come.
#pragma once

#include <stdint.h>

constexpr int max_keystroke_bytes = 32;  // longer ones are cut off there

// True when the count bytes read so far make a whole keystroke.
bool keystroke_complete(const uint8_t* bytes, int count);
