// The back buffer in flat memory, as every host has it.
#include "vga/back_buffer.h"

#include <stdlib.h>
#include <string.h>

#include "vga/host/screen.h"

uint8_t* back_buffer;  // screen_bytes palette indices, owned by main

bool allocate_back_buffer()
{
    back_buffer = static_cast<uint8_t*>(malloc(screen_bytes));
    return back_buffer != nullptr;
}

void release_back_buffer()
{
    free(back_buffer);
    back_buffer = nullptr;
}

void clear_back_buffer()
{
    memset(back_buffer, 0, screen_bytes);
}

void plot_pair(int16_t x, int16_t y, int16_t colour)
{
    if (!pair_on_screen(x, y))
        return;
    plot_pair_at(uint16_t(y * screen_width + x), pair_of(uint8_t(colour)));
}

void plot_pair_at(uint16_t offset, uint16_t pair)
{
    // One 16-bit store; its two bytes are alike, so their order is no matter.
    memcpy(back_buffer + offset, &pair, sizeof pair);
}
