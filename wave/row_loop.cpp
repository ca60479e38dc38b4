// The row loop in C++, for every platform whose compiler does it well; a
// file of its own, as the DOS build brings its own in machine code.
#include "vga/back_buffer.h"
#include "wave/fixed_tables.h"

void draw_flag_row(const uint8_t* pixels, int16_t r, int16_t first)
{
    // The row's places and pairs first, in a loop the compiler does many
    // pixels at a time; then the stores, in drawing order, so that later
    // pairs still win. Static, as a stack buffer's place varies from run to
    // run and now and then falls where its loads wait on the stores.
    static uint16_t places[flag_width];
    static uint16_t pairs[flag_width];
    const row_part& row = row_parts[first + r];
    uint16_t row_offset = row_place(row, r, first);
    const uint16_t* shades = column_shades + first;
    const uint16_t* column_offsets = column_places + first;
    for (int16_t c = 0; c < flag_width; ++c) {
        places[c] = uint16_t(row_offset + column_offsets[c]);
        pairs[c] = pair_of(pair_colour(row.shade, shades[c], pixels[c] != 0));
    }
#pragma GCC unroll 8
    for (int16_t c = 0; c < flag_width; ++c)
        plot_pair_at(places[c], pairs[c]);
}
