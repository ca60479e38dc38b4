/*
 * Draws from the tables when the phase is in the cycle and the flag has their size; otherwise
 * draw_wave_rows does the whole frame.
 */
#include "wave/draw_fixed.h"

#include "image/flag.h"
#include "wave/draw_rows.h"

void draw_wave_fixed(int16_t phase)
{
    if (!phase_in_cycle(phase) || flag_width != fixed_columns || flag_height != fixed_rows) {
        draw_wave_rows(phase);
        return;
    }
    // The phase becomes a starting step into both tables.
    int16_t first = first_step(phase);
    const uint8_t* pixels = pixel_block();
    for (int16_t r = 0; r < fixed_rows; ++r, pixels += fixed_columns) {
        const row_part& row = row_parts[first + r];
        draw_fixed_row(pixels, column_parts + first, fixed_row_place(r, first, row.x_shift),
                       row.shade);
    }
}
