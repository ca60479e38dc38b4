#include "tests/reference/literal_wave.h"

#include <math.h>

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "wave/wave.h"

void draw_wave_literal(int16_t phase)
{
    for (int16_t r = 0; r < flag_height; ++r) {
        double row_wave = wave_amplitude * cos(int16_t(phase + angle_step * r) * deg_to_rad);
        double x_shift = row_wave / sway_divisor + origin_x;
        for (int16_t c = 0; c < flag_width; ++c) {
            double column_wave = wave_amplitude * cos(int16_t(phase + angle_step * c) * deg_to_rad);
            double y_shift = column_wave / sway_divisor + origin_y;
            uint8_t p = flag_data[1024 + r * flag_width + c];
            double base = p != 0 ? foreground_base : background_base;
            double colour = base - row_wave - column_wave;
            double y = r + y_shift;
            double x = c + x_shift;
            plot_pair(int16_t(int(x)), int16_t(int(y)), int16_t(int(colour)));
        }
    }
}
