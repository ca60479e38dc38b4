// A picture file decoded with SDL_image, once its fields show that it is
// whole and of a size that fits in memory.
#pragma once

#include <SDL.h>

// The picture, or null with why saying what is wrong with the file.
SDL_Surface* load_picture(const char* path, char* why, int why_size);
