/*
 * Each pair's place is the row's part plus the column's, cut to 16 bits; its colour joins both
 * shades.
 */
#include "vga/back_buffer.h"
#include "wave/draw_fixed.h"

void draw_fixed_row(const uint8_t* pixels, const column_part* columns, int32_t row_place,
                    uint16_t row_shade)
{
    for (int16_t c = 0; c < fixed_columns; ++c)
        plot_pair_at(uint16_t(row_place + columns[c].place),
                     fixed_colour(row_shade, columns[c].shade, pixels[c] != 0));
}
