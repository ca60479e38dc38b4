// 8-bit PNG pictures through libpng's simplified writer: indexed, with a
// palette of 256 colours, or red, green, blue and alpha.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct png_picture {
    const uint8_t* pixels;  // height rows of width indices, or of 4 RGBA bytes
    int width, height;
    const uint8_t* palette;  // 256 red, green, blue triples; null for RGBA, straight alpha
};

// An encoder (tools/common/atomic_file.h) of a png_picture.
bool encode_png(FILE* stream, const void* picture, char* why, int why_size);

// A picture put in place at path at once, replacing a file there; false,
// with the reason in why, if it cannot be.
bool write_png(const char* path, const png_picture& picture, char* why, int why_size);
