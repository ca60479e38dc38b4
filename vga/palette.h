// The demo's own palette: red, green, blue and grey ramps of 64 levels.
#pragma once

#include <stdint.h>

constexpr uint16_t ramp_levels = 64;
constexpr uint16_t red_ramp = 0;
constexpr uint16_t green_ramp = 64;
constexpr uint16_t blue_ramp = 128;
constexpr uint16_t grey_ramp = 192;

// Programs all 256 DAC entries, in index order.
void build_palette();
