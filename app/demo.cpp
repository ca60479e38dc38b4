#include "app/demo.h"

#include <stdint.h>

#include "app/frame.h"
#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/vga.h"

void start_demo()
{
    set_video_mode(graphics_mode);
    load_flag("flag.bmp");
    if (!allocate_back_buffer())
        fatal_error("not enough memory for the back buffer (%u bytes)", screen_bytes);
}

void end_demo()
{
    release_flag();
    release_back_buffer();
    set_video_mode(text_mode);
}

int run_demo()
{
    start_demo();
    // A frame once begun is always finished; keys are looked at between frames.
    int16_t phase = 0;
    while (!key_waiting())
        phase = make_frame(phase);
    read_key();
    end_demo();
    return 0;
}
