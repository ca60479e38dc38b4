// The part of <stdio.h> that the demo uses, over DOS file handles. Files
// are always read as binary: DOS itself makes no text translation.
#pragma once

#include <stdarg.h>
#include <stddef.h>

extern "C" {

struct FILE;

#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define EOF (-1)

// Only reading is supported: mode "r" or "rb".
FILE* fopen(const char* name, const char* mode);
int fseek(FILE* file, long offset, int whence);
size_t fread(void* data, size_t size, size_t count, FILE* file);
int ferror(FILE* file);
int fclose(FILE* file);

// %s, %d, %u and %%, without widths or flags. int is 32 bits wide.
int vsnprintf(char* out, size_t size, const char* format, va_list args);
int snprintf(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // extern "C"
