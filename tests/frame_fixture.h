// Frames drawn on the host stand-in by one renderer or another.
#pragma once

#include <stdint.h>

#include <vector>

// The back buffer as draw (draw_wave or the literal rule) leaves it for
// phase, drawn over a cleared one.
std::vector<uint8_t> frame_of(void (*draw)(int16_t), int16_t phase);
