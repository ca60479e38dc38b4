// Drawing from small integer tables: 1.8 KB that all twelve phases share,
// made and checked by the build, so a frame needs neither floating point
// nor memory to spare. For the cycle of the shipped size; anything else is
// drawn as it comes.
#pragma once

#include <stdint.h>

#include "wave/fixed_tables.h"

void draw_wave_fixed(int16_t phase);

// One flag row's pairs, left to right: pixels are the row's, columns the
// parts from its column 0's angle step on, row_place and row_shade its own
// parts. A platform whose compiler makes slow work of it may bring its own
// in machine code, by its source list.
void draw_fixed_row(const uint8_t* pixels, const column_part* columns, int32_t row_place,
                    uint16_t row_shade);
