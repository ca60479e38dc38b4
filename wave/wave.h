// One frame of the waving flag, drawn into the back buffer.
#pragma once

#include <stdint.h>

constexpr int16_t angle_step = 5;                             // degrees per row and per column
constexpr int16_t full_turn = 360;                            // degrees in a cycle of the wave
constexpr int16_t phase_step = 30;                            // degrees the wave moves per frame
constexpr int16_t phases_per_cycle = full_turn / phase_step;  // 0, 30, ..., 330

// The phase of frame k of the cycle, k from 0 to phases_per_cycle - 1.
constexpr int16_t phase_of_frame(int k)
{
    return int16_t(k * phase_step);
}

// Which frame of the cycle draws phase: the wave repeats every full turn,
// and a phase between two of the cycle's is taken down to the one below.
constexpr int16_t frame_of_phase(int16_t phase)
{
    return int16_t((phase % full_turn + full_turn) % full_turn / phase_step);
}

// Draws every flag pixel as a pair, moved and shaded by the row's and the
// column's wave for this phase in degrees, exactly as two cosines a pixel
// in double precision, truncated toward zero, would. Later pairs cover
// earlier ones. The demo draws the cycle's phases, 0, 30, ..., 330; any
// other draws the frame that frame_of_phase gives it.
void draw_wave(int16_t phase);
