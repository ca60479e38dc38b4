// The renderer as first written, word for word: two cosines for every
// pixel. Slow, and kept only as the measure of what draw_wave must draw.
#pragma once

#include <stdint.h>

void draw_wave_literal(int16_t phase);
