/*
 * Brings the demo up, makes its frames and shuts it down; the back buffer must exist before a
 * frame is made.
 */
#include "app/demo.h"

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/vga.h"
#include "wave/wave.h"

// What follows the flag in the start: the back buffer.
static void take_back_buffer()
{
    if (!allocate_back_buffer())
        fatal_error("not enough memory for the back buffer (%u bytes)", screen_bytes);
}

void start_demo(const char* flag_name)
{
    // The mode goes first because setting a VGA mode reloads the default palette, which would undo
    // what load_flag programs.
    set_video_mode(graphics_mode);
    load_flag(flag_name);
    take_back_buffer();
}

void start_demo_from(FILE* flag_stream, const char* flag_name)
{
    set_video_mode(graphics_mode);
    load_flag_from(flag_stream, flag_name);
    take_back_buffer();
}

void end_demo()
{
    release_flag();
    release_back_buffer();
    set_video_mode(text_mode);
}

void make_frame(int16_t phase)
{
    clear_back_buffer();
    draw_wave(phase);
    present_back_buffer();
}

int16_t next_phase(int16_t phase)
{
    // 330 + 30 reaches full_turn and gives 0.
    phase = int16_t(phase + phase_step);
    return phase >= full_turn ? 0 : phase;
}
