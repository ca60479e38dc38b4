// The part of <string.h> that the demo and the compiler use.
#pragma once

#include <stddef.h>

extern "C" {

void* memset(void* out, int value, size_t size);
void* memcpy(void* out, const void* in, size_t size);
char* strerror(int error);

}  // extern "C"
