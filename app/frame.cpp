/*
 * Makes one frame and returns the phase to pass to the next call, wrapping after 330.
 */
#include "app/frame.h"

#include "vga/back_buffer.h"
#include "vga/vga.h"
#include "wave/wave.h"

int16_t next_phase(int16_t phase)
{
    phase = int16_t(phase + phase_step);
    return phase > 359 ? 0 : phase;
}

int16_t make_frame(int16_t phase)
{
    clear_back_buffer();
    draw_wave(phase);
    present_back_buffer();
    return next_phase(phase);
}
