/*
 * Works out where each flag pixel lands and in what colour from two cosines, one for its row and
 * one for its column. draw_wave_literal walks the flag and passes each result of literal_pixel to
 * plot_pair. The pixels are read from flag_data on each call, so the flag must be held while
 * either function runs.
 */
#include "tests/reference/literal_wave.h"

#include <math.h>

#include "image/flag.h"
#include "vga/back_buffer.h"

namespace {

const double deg_to_rad = 0.017453292;
const int16_t angle_step = 5;
const float wave_amplitude = 12.0f;
const float sway_divisor = 2.0f;
const float origin_x = 60.0f;
const float origin_y = 40.0f;
const float foreground_base = 232.0f;
const float background_base = 40.0f;

// The angle is formed in 16 bits, then converted exactly.
double wave(int16_t phase, int16_t step)
{
    return wave_amplitude * cos(int16_t(phase + angle_step * step) * deg_to_rad);
}

}  // namespace

literal_pair literal_pixel(int16_t phase, int16_t row, int16_t column)
{
    // The row's wave sways x and the column's sways y, each by at most 6 after the halving. At
    // phase 0, row 0, column 0 both waves are 12, so the pixel goes to (66, 46) in colour 232 - 24
    // = 208.
    double row_wave = wave(phase, row);
    double x_shift = row_wave / sway_divisor + origin_x;
    double column_wave = wave(phase, column);
    double y_shift = column_wave / sway_divisor + origin_y;
    // The pixels begin 1024 bytes into flag_data, one byte each, row after row.
    uint8_t p = flag_data[1024 + row * flag_width + column];
    double base = p != 0 ? foreground_base : background_base;
    double colour = base - row_wave - column_wave;
    double y = row + y_shift;
    double x = column + x_shift;
    return {int16_t(int(x)), int16_t(int(y)), int16_t(int(colour))};
}

void draw_wave_literal(int16_t phase)
{
    for (int16_t r = 0; r < flag_height; ++r)
        for (int16_t c = 0; c < flag_width; ++c) {
            literal_pair pair = literal_pixel(phase, r, c);
            plot_pair(pair.x, pair.y, pair.colour);
        }
}
