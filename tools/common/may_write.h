// Refusals to write an output, said the same way by each tool that will
// not replace a file unless told to with --force.
#pragma once

// Says on the error stream, after the tool's name, why path cannot be
// written; error is what output_refusal or the write gave.
void say_cannot_write(const char* tool, const char* path, int error);

// True if path may be written; otherwise says why, as above, so that a
// refusal comes before any work.
bool may_write(const char* tool, const char* path, bool force);
