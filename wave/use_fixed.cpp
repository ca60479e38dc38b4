// draw_wave for small machines: from the integer tables.
#include "wave/draw_fixed.h"
#include "wave/wave.h"

void draw_wave(int16_t phase)
{
    draw_wave_fixed(phase);
}
