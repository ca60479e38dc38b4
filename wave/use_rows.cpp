// draw_wave for machines with little memory: the waves once a frame.
#include "wave/draw_rows.h"
#include "wave/wave.h"

void draw_wave(int16_t phase)
{
    draw_wave_rows(phase);
}
