#include "tools/mkflag/decode_failure.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>

void say_out_of_memory(const char* path, int64_t width, int64_t height, char* why, int why_size)
{
    snprintf(why, size_t(why_size), "not enough memory to read %s (%lld×%lld)", path,
             (long long)width, (long long)height);
}

bool sdl_out_of_memory()
{
    // What SDL_OutOfMemory sets, whichever of its loaders ran out.
    return strcmp(SDL_GetError(), "Out of memory") == 0;
}
