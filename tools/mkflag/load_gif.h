// The first frame of a GIF, decoded with giflib: SDL_image's own GIF
// decoder writes out of bounds on some damaged files.
#pragma once

#include <SDL.h>
#include <stdio.h>

// An 8-bit surface with the frame's colours, its transparent colour as the
// colour key; or null with why saying what is wrong. The file is read from
// its start and left open.
SDL_Surface* load_gif(FILE* file, const char* path, char* why, int why_size);
