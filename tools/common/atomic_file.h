// Output files that appear whole or not at all. A regular file, or a name
// not taken yet, is written under a short scratch name in the same folder
// and renamed over it, so that any name the file system takes can be
// written. A symbolic link is followed and the file it names written that
// way, in that file's own folder, so that the link stays a link. A device,
// a FIFO or the standard output ("-"), which renaming would replace by a
// plain file, is written in place. Nothing is left behind by a failure or
// by the signals of tools/common/signal_cleanup.h.
#pragma once

#include <stddef.h>
#include <stdio.h>

struct atomic_file {
    FILE* stream;           // open for writing until finished
    bool in_place;          // a device, a FIFO or the standard output, written as it is
    bool replace;           // whether a file already at path may be replaced
    char path[4096];        // where it ends up: a link's target, not the link
    char temporary[4200];   // the scratch name it is written under, beside path; empty in place
};

// Writes what it makes of what to stream: false, with why, if it cannot
// (a write error in errno is said instead).
typedef bool (*encoder)(FILE* stream, const void* what, char* why, int why_size);

// Opens path for writing. A file it is to replace keeps its permissions
// and, where this user may keep it, its owner. True with errno 0, so that
// a write error after is told from other failures; false, with errno set:
// EISDIR for a folder; EEXIST, unless replace, for a file or a disk there.
bool open_atomic(atomic_file* file, const char* path, bool replace);

// Flushes, syncs and closes what was written. False, with errno, and the
// scratch file removed, if any of that fails.
bool finish_atomic(atomic_file* file);

// Puts a finished file in place. Without replace, a file that has come
// there meanwhile is an error (EEXIST) and is left as it is, on file
// systems without hard links too. False, with errno, and nothing left
// behind, if it cannot.
bool commit_atomic(atomic_file* file);

// Closes it, and removes the scratch file if it was not committed.
void abandon_atomic(atomic_file* file);

// Opens path, has encode write what into it and finishes it, for the
// caller to commit: false, with the reason in why, if any of that fails.
bool prepare_output(atomic_file* file, const char* path, bool replace, encoder encode,
                    const void* what, char* why, int why_size);

// Opens, writes size bytes and finishes; false, with errno, if it cannot.
bool write_atomic(atomic_file* file, const char* path, const void* bytes, size_t size,
                  bool replace);
