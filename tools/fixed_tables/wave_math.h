// The arithmetic of one pixel, as the renderer must come out: double
// precision, truncation toward zero. Only the tables' generator works it
// out; the renderer draws from the tables it checked against it.
#pragma once

#include <math.h>
#include <stdint.h>

#include "wave/wave.h"

constexpr double deg_to_rad = 0.017453292;  // as the original had it, not pi/180
constexpr float wave_amplitude = 12.0f;
constexpr float sway_divisor = 2.0f;        // wave value to pixels of shift
constexpr float origin_x = 60.0f;           // where flag column 0 rests
constexpr float origin_y = 40.0f;           // where flag row 0 rests
constexpr float foreground_base = 232.0f;   // grey ramp, 40 levels in
constexpr float background_base = 40.0f;    // red ramp, 40 levels in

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
