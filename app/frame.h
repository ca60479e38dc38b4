// One frame of the demo, as its loop makes them, for the demo and for
// every tool, test and benchmark that wants the demo's own frames.
#pragma once

#include <stdint.h>

// The phase after this one: 0, 30, ..., 330, then 0 again.
int16_t next_phase(int16_t phase);

// Draws the frame for phase off screen and shows it; returns the next phase.
int16_t make_frame(int16_t phase);
