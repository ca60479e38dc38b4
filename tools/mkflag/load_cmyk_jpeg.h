// A CMYK or YCCK JPEG, decoded with libjpeg: SDL_image hands its four
// components on as if they were ARGB.
#pragma once

#include <SDL.h>
#include <stdio.h>

#include "tools/mkflag/picture_probe.h"

// A 24-bit RGB surface of the picture as printed, each ink taken away from
// white; with an Adobe marker, the components are stored inverted, as
// Photoshop writes them. Null with why saying what is wrong. The file is
// read from its start and left open; facts are what its probe found.
SDL_Surface* load_cmyk_jpeg(FILE* file, const char* path, const picture_facts& facts, char* why,
                            int why_size);
