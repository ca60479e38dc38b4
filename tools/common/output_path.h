// Where an output's name leads before anything is written there: through
// any chain of symbolic links, to a file that may not exist yet; what is
// there; and whether two names lead to one place. "-" as an output is the
// standard output, and as an input the standard input.
#pragma once

#include <stddef.h>
#include <sys/stat.h>

// Whether path is "-", the name of the standard output (of the standard
// input, for an input). Any other name for the same file is found out by
// same_place.
bool names_standard_stream(const char* path);

enum target_kind {
    target_new,       // nothing there yet
    target_file,      // a regular file, replaced by renaming
    target_in_place,  // a device, a FIFO or the standard output, written as it is
};

// What writing path comes to: 0, its kind and, when something is there,
// what stat says of it; or the errno that writing it fails with: EISDIR
// for a folder; EEXIST, unless replace, for a file or a disk already there.
int classify_target(const char* path, bool replace, target_kind* kind, struct stat* info);

// The name that the chain of links at path ends in, into out, whether a
// file is there yet or not; a relative link is taken from the link's own
// folder. False, with errno, if the chain cannot be followed.
bool follow_links(const char* path, char* out, size_t size);

// One place in the file system: a file that is there, or a name in a
// folder that a new file would take.
struct destination {
    dev_t device;    // of the file, or of the folder a new file goes in
    ino_t inode;
    char name[256];  // a new file's name in that folder; empty for a file that is there
};

// Where an output's name leads. False where that cannot be told, a folder
// on the way missing, say: writing there then fails with its own reason.
bool find_output(const char* path, destination* place);

// The file an input's name leads to; false if it is not there.
bool find_input(const char* path, destination* place);

bool same_place(const destination& a, const destination& b);

// Whether path leads where the standard output goes: "-", or a name for
// the same file, such as /dev/stdout.
bool reaches_standard_output(const char* path);
