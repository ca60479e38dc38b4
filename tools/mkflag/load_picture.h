// A picture file decoded with SDL_image (a GIF with giflib), once its
// fields show that it is whole and of a size that fits in memory.
#pragma once

#include <SDL.h>

// The picture as stored, and in orientation how it is to be shown (the
// EXIF value, 1 as stored); or null with why saying what is wrong.
SDL_Surface* load_picture(const char* path, int* orientation, char* why, int why_size);
