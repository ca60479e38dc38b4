// Output files that appear whole or not at all: written under a temporary
// name in the same folder, then renamed over the final one. A tool ended
// by SIGINT, SIGTERM or SIGHUP leaves no temporary file behind.
#pragma once

#include <stdio.h>

struct atomic_file {
    FILE* stream;             // open for writing the temporary file
    char path[4096];          // the name it will have
    char temporary[4096 + 16];
};

// Opens a temporary file beside path. False, with errno set, if it cannot.
bool open_atomic(atomic_file* file, const char* path);

// Flushes, syncs and renames it into place; with replace false, an existing
// file at path is an error (EEXIST). False, and nothing left behind, if any
// of that fails; errno says why.
bool commit_atomic(atomic_file* file, bool replace);

// Closes and removes the temporary file.
void abandon_atomic(atomic_file* file);
