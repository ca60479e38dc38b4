#include "app/demo.h"

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/vga.h"
#include "wave/wave.h"

int16_t next_phase(int16_t phase)
{
    phase = int16_t(phase + phase_step);
    return phase > 359 ? 0 : phase;
}

int run_demo()
{
    set_video_mode(graphics_mode);
    load_flag("flag.bmp");
    if (!allocate_back_buffer())
        fatal_error("not enough memory for the back buffer (%u bytes)", screen_bytes);

    // A frame once begun is always finished; keys are looked at between frames.
    int16_t phase = 0;
    while (!key_waiting()) {
        clear_back_buffer();
        draw_wave(phase);
        present_back_buffer();
        phase = next_phase(phase);
    }
    read_key();

    release_flag();
    release_back_buffer();
    set_video_mode(text_mode);
    return 0;
}
