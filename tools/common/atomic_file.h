// Output files that appear whole or not at all. A regular file, or a name
// not taken yet, is written under a temporary name beside it and renamed
// over it. A symbolic link is followed and the file it names written that
// way, in that file's own folder, so that the link stays a link. A device
// or a FIFO, which renaming would replace by a plain file, is written in
// place. A tool ended by SIGINT, SIGTERM or SIGHUP leaves no temporary file
// behind; a signal that was ignored when the tool started stays ignored.
#pragma once

#include <stddef.h>
#include <stdio.h>

struct atomic_file {
    FILE* stream;               // open for writing until finished
    bool in_place;              // a device or a FIFO, written as it is
    bool replace;               // whether a file already at path may be replaced
    char path[4096];            // where it ends up: a link's target, not the link
    char temporary[4096 + 16];  // the name it is written under until committed; empty in place
};

// 0 if path may be written, or the errno that writing it fails with: EISDIR
// for a folder; EEXIST, unless replace, for a file or a disk already there.
int output_refusal(const char* path, bool replace);

// Opens path for writing. A file it is to replace keeps its permissions
// and, where this user may keep it, its owner. False, with errno set.
bool open_atomic(atomic_file* file, const char* path, bool replace);

// A private file in the system's temporary folder, for the tool to read
// back; abandon_atomic removes it.
bool open_scratch(atomic_file* file);

// Flushes, syncs and closes what was written. False, with errno, and the
// temporary file removed, if any of that fails.
bool finish_atomic(atomic_file* file);

// Puts a finished file in place; with replace false, a file that has come
// there meanwhile is an error (EEXIST). False, with errno, and nothing left
// behind, if it cannot.
bool commit_atomic(atomic_file* file);

// Closes it, and removes the temporary file if it was not committed.
void abandon_atomic(atomic_file* file);

// Opens, writes size bytes and finishes; false, with errno, if it cannot.
bool write_atomic(atomic_file* file, const char* path, const void* bytes, size_t size,
                  bool replace);

// A folder the tool made for its outputs, removed after the temporary
// files if an ending signal comes; null when there is none any more.
void remove_folder_on_signal(const char* folder);
