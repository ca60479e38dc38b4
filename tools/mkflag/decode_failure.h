// How a decoder's failure is told, the same way whichever decoder failed.
#pragma once

#include <stdint.h>

// "not enough memory to read PATH (W×H)": the picture is sound, the
// machine short of memory for it.
void say_out_of_memory(const char* path, int64_t width, int64_t height, char* why, int why_size);

// Whether SDL's last error is that it ran out of memory.
bool sdl_out_of_memory();
