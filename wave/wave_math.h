// The arithmetic of one pixel, shared by every way of drawing a frame, so
// that every way draws the same integers: double precision, truncation
// toward zero.
#pragma once

#include <math.h>
#include <stdint.h>

#include "vga/palette.h"
#include "wave/wave.h"

// The wave of row or column step at this phase.
inline double wave_value(int16_t phase, int16_t step)
{
    auto angle = int16_t(phase + angle_step * step);
    return wave_amplitude * cos(angle * deg_to_rad);
}

inline double x_shift_of(double row_wave)
{
    return row_wave / sway_divisor + origin_x;
}

inline double y_shift_of(double column_wave)
{
    return column_wave / sway_divisor + origin_y;
}

// Over the cycle a foreground shade is its background shade a ramp higher,
// which lets a renderer keep one shade for both.
constexpr uint8_t foreground_lift = grey_ramp - red_ramp;

// A pixel's colour: its base less the row's wave, then less the column's.
inline int16_t shade(bool foreground, double row_wave, double column_wave)
{
    double base = foreground ? foreground_base : background_base;
    return int16_t(base - row_wave - column_wave);
}

// Where row or column index lands once its shift is added.
inline int16_t place(int16_t index, double shift)
{
    return int16_t(index + shift);
}
