// The first frame of a GIF, decoded with giflib (SDL_image's own GIF
// decoder writes out of bounds on some damaged files) and drawn where it
// stands on the logical screen, as viewers show it.
#pragma once

#include <SDL.h>
#include <stdio.h>

#include "tools/mkflag/picture_probe.h"

// A 32-bit RGBA surface of the screen, made larger where the frame does
// not fit on it; what the frame does not cover, and its transparent
// colour, are transparent. Null with why saying what is wrong. The file is
// read from its start and left open; facts are what its probe found.
SDL_Surface* load_gif(FILE* file, const char* path, const picture_facts& facts, char* why,
                      int why_size);
