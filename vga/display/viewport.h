// The 320x200 picture on an output of any size: where it goes, at 4:3 as
// a VGA monitor stretched it, as large as fits, centred, with black bars
// around; and its pixels as the 32-bit colours an output takes.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

constexpr int aspect_width = 4;
constexpr int aspect_height = 3;

struct picture_rect {
    int x, y, w, h;
};

// The picture's place in an output of width by height pixels.
picture_rect fit_picture(int width, int height);

// The pixel of a row (or column) of source_size pixels that pixel i of
// the same row shown as shown_size pixels stands for, as nearest-neighbour
// scaling takes it: the one under its middle.
inline int nearest_source_pixel(int i, int shown_size, int source_size)
{
    return (2 * i + 1) * source_size / (2 * shown_size);
}

// Each of the frame's pixels as table gives its colour, one look-up a
// pixel; out's rows are pitch bytes apart.
void indices_to_pixels(const uint8_t* pixels, const uint32_t table[dac_entries], uint32_t* out,
                       int pitch);
