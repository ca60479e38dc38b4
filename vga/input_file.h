// Opening the one file the demo reads, as the platform allows.
#pragma once

#include <stdio.h>

// fopen(name, "rb"), except that it never waits to open: a FIFO with no
// writer, say, opens at once and fails where it cannot be read as a file.
// Null, with errno set, when it cannot be opened.
FILE* open_input_file(const char* name);
