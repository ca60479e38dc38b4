/*
 * Turns an errno value into one line on the error stream, with a word on --force where the name is
 * taken.
 */
#include "tools/common/may_write.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tools/common/atomic_file.h"

void say_cannot_write(const char* tool, const char* path, int error)
{
    if (error == EEXIST)
        fprintf(stderr, "%s: %s already exists: give --force to replace it\n", tool, path);
    else
        fprintf(stderr, "%s: cannot write %s: %s\n", tool, path, strerror(error));
}

bool may_write(const char* tool, const char* path, bool force)
{
    // An errno value, or 0 if nothing stands in the way so far; the write itself can still fail
    // later.
    int refusal = output_refusal(path, force);
    if (refusal)
        say_cannot_write(tool, path, refusal);
    return refusal == 0;
}
