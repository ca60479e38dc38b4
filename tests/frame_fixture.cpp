/*
 * Draws one frame into the shared back buffer, allocated on first use, and returns a copy of it.
 */
#include "tests/frame_fixture.h"

#include <stdlib.h>

#include "vga/back_buffer.h"
#include "vga/host/screen.h"

std::vector<uint8_t> frame_of(void (*draw)(int16_t), int16_t phase)
{
    if (!back_buffer && !allocate_back_buffer())
        abort();
    clear_back_buffer();
    draw(phase);
    return std::vector<uint8_t>(back_buffer, back_buffer + screen_bytes);
}
