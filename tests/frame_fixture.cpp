#include "tests/frame_fixture.h"

#include <stdlib.h>

#include "vga/back_buffer.h"
#include "vga/host/video_memory.h"
#include "vga/vga.h"

std::vector<uint8_t> frame_of(void (*draw)(int16_t), int16_t phase)
{
    if (!back_buffer && !allocate_back_buffer())
        abort();
    clear_back_buffer();
    draw(phase);
    present_back_buffer();
    return std::vector<uint8_t>(video_memory, video_memory + screen_bytes);
}
