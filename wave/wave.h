// One frame of the waving flag, drawn into the back buffer.
#pragma once

#include <stdint.h>

constexpr double deg_to_rad = 0.017453292;  // as the original had it, not pi/180
constexpr int16_t angle_step = 5;           // degrees per row and per column
constexpr float wave_amplitude = 12.0f;
constexpr float sway_divisor = 2.0f;        // wave value to pixels of shift
constexpr float origin_x = 60.0f;           // where flag column 0 rests
constexpr float origin_y = 40.0f;           // where flag row 0 rests
constexpr float foreground_base = 232.0f;   // grey ramp, 40 levels in
constexpr float background_base = 40.0f;    // red ramp, 40 levels in

constexpr int16_t full_turn = 360;                            // degrees in a cycle of the wave
constexpr int16_t phase_step = 30;                            // degrees the wave moves per frame
constexpr int16_t phases_per_cycle = full_turn / phase_step;  // 0, 30, ..., 330

// The phase of frame k of the cycle, k from 0 to phases_per_cycle - 1.
constexpr int16_t phase_of_frame(int k)
{
    return int16_t(k * phase_step);
}

// Whether phase is one of the cycle's, which renderers may prepare for.
constexpr bool phase_in_cycle(int16_t phase)
{
    return phase >= 0 && phase < phases_per_cycle * phase_step && phase % phase_step == 0;
}

// Draws every flag pixel as a pair, moved and shaded by the row's and the
// column's wave for this phase in degrees. Later pairs cover earlier ones.
void draw_wave(int16_t phase);
