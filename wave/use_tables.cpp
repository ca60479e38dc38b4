// draw_wave for machines with memory to spare: from tables.
#include "wave/draw_tables.h"
#include "wave/wave.h"

void draw_wave(int16_t phase)
{
    draw_wave_tables(phase);
}
