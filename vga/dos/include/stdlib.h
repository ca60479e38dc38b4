// The part of <stdlib.h> that the demo uses: a heap inside the program's
// own segment.
#pragma once

#include <stddef.h>

extern "C" {

void* malloc(size_t size);
void* calloc(size_t count, size_t size);
void free(void* block);

}  // extern "C"
