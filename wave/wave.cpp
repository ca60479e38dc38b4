/*
 * Works each frame out directly from cosines: a row's wave moves its pixels sideways, a column's
 * moves them up or down, and the two together shade them.
 */
#include "wave/wave.h"

#include <math.h>

#include "image/flag.h"
#include "vga/back_buffer.h"

static double wave_value(int16_t phase, int16_t step)
{
    // At phase 30, step 3 gives 30 + 5 * 3 = 45 degrees.
    int16_t angle = int16_t(phase + angle_step * step);
    return wave_amplitude * cos(angle * deg_to_rad);
}

void draw_wave(int16_t phase)
{
    const uint8_t* pixels = pixel_block();
    for (int16_t r = 0; r < flag_height; ++r) {
        double row_wave = wave_value(phase, r);
        double x_shift = row_wave / sway_divisor + origin_x;
        for (int16_t c = 0; c < flag_width; ++c) {
            double column_wave = wave_value(phase, c);
            double y_shift = column_wave / sway_divisor + origin_y;
            double base = pixels[r * flag_width + c] ? foreground_base : background_base;
            auto colour = int16_t(base - row_wave - column_wave);
            // Index and shift are added before the cast, so truncation toward zero falls on the
            // sum.
            auto y = int16_t(r + y_shift);
            auto x = int16_t(c + x_shift);
            plot_pair(x, y, colour);
        }
    }
}
