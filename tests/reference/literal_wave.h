// The renderer as first written, word for word, with its own constants:
// two cosines for every pixel in double precision, truncated toward zero.
// Slow, and kept only as the measure of what draw_wave must draw: it
// shares no code with the renderer, nor with the arithmetic that the
// renderer's tables were made from.
#pragma once

#include <stdint.h>

struct literal_pair {
    int16_t x, y, colour;
};

// Where flag pixel (row, column) goes at phase, and in what colour, from
// the flag as it is now.
literal_pair literal_pixel(int16_t phase, int16_t row, int16_t column);

// Every flag pixel through plot_pair, row after row, left to right.
void draw_wave_literal(int16_t phase);
