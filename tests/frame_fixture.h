// Frames drawn on the host stand-in, as the demo would show them.
#pragma once

#include <stdint.h>

#include <vector>

// The frame drawn for phase by draw (draw_wave or the literal renderer).
std::vector<uint8_t> frame_of(void (*draw)(int16_t), int16_t phase);
