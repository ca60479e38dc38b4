// A picture file decoded with SDL_image (a GIF with giflib, a CMYK JPEG
// with libjpeg), once its fields show that it is whole and of a size that
// converts quickly.
#pragma once

#include <SDL.h>

#include "tools/mkflag/picture_probe.h"

// The picture as stored; facts say how it is to be shown (the orientation)
// and its size, known before decoding starts. Null with why saying what is
// wrong.
SDL_Surface* load_picture(const char* path, picture_facts* facts, char* why, int why_size);
