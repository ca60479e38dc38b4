// draw_wave, the same on every platform: the cycle's frame for the phase,
// row by row, each by the row loop that the platform's build brings.
#include "image/flag.h"
#include "wave/fixed_tables.h"
#include "wave/wave.h"

void draw_wave(int16_t phase)
{
    int16_t first = first_step(frame_of_phase(phase));
    const uint8_t* pixels = pixel_block();
    for (int16_t r = 0; r < flag_height; ++r, pixels += flag_width)
        draw_flag_row(pixels, r, first);
}
