/*
 * Draws a frame in floating point: column waves are worked out once, before the rows, then each
 * pixel is moved by its row's x shift and its column's y shift and shaded from both waves.
 */
#include "wave/draw_rows.h"

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "wave/wave_math.h"

static double column_waves[default_flag_width];  // this frame's wave of each column
static double y_shifts[default_flag_width];      // and the shift it gives

void draw_wave_rows(int16_t phase)
{
    // Columns past the end of the arrays are worked out again in each row, so a wider flag costs
    // time but does not overrun them.
    int16_t kept = flag_width < default_flag_width ? flag_width : default_flag_width;
    for (int16_t c = 0; c < kept; ++c) {
        column_waves[c] = wave_value(phase, c);
        y_shifts[c] = y_shift_of(column_waves[c]);
    }
    const uint8_t* pixels = pixel_block();
    for (int16_t r = 0; r < flag_height; ++r) {
        double row_wave = wave_value(phase, r);
        double x_shift = x_shift_of(row_wave);
        for (int16_t c = 0; c < flag_width; ++c) {
            double column_wave = c < kept ? column_waves[c] : wave_value(phase, c);
            double y_shift = c < kept ? y_shifts[c] : y_shift_of(column_wave);
            bool foreground = pixels[r * flag_width + c] != 0;
            plot_pair(place(c, x_shift), place(r, y_shift), shade(foreground, row_wave, column_wave));
        }
    }
}
