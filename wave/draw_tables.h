// Drawing from tables: for each of the twelve phases of the cycle, where
// each row and each column puts its pixels and every pixel's shade, worked
// out the first time the phase is drawn. A frame is then little more than
// its stores. The tables take 290 KB, so this is for machines with memory
// to spare.
#pragma once

#include <stdint.h>

void draw_wave_tables(int16_t phase);
