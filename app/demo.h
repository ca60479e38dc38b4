// The demo from start to end: set-up, the frame loop until a key, shut-down.
#pragma once

#include <stdint.h>

constexpr int16_t phase_step = 30;  // degrees the wave moves per frame

// The phase after this one: 0, 30, ..., 330, then 0 again.
int16_t next_phase(int16_t phase);

// Returns the program's exit status.
int run_demo();
