// Drawing with the waves worked out once a frame: one cosine for each row
// and each column rather than two for each pixel. Needs no tables, so it
// suits a machine with little memory, and any phase or flag size.
#pragma once

#include <stdint.h>

void draw_wave_rows(int16_t phase);
