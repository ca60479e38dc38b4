// A picture as the resampler reads it: one row at a time, as 8-bit red,
// green, blue and straight alpha, sRGB-encoded, top row first.
#pragma once

#include <stdint.h>

struct row_source {
    int width, height;
    const void* context;
    void (*read_row)(const void* context, int y, uint8_t* rgba);  // width * 4 bytes
};
