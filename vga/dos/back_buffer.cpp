// The back buffer as a DOS memory block of its own, reached through a
// segment register: it does not fit in the program's segment.
#include "vga/back_buffer.h"

#include <stdint.h>

#include "vga/dos/dos.h"

constexpr uint16_t back_buffer_paragraphs = screen_bytes / 16;

uint16_t back_buffer_segment;  // DOS block of screen_bytes, 0 while none

bool allocate_back_buffer()
{
    dos_registers allocate = {0x4800, back_buffer_paragraphs, 0, 0};
    if (!dos_call(&allocate))
        return false;
    back_buffer_segment = allocate.ax;
    return true;
}

void release_back_buffer()
{
    if (!back_buffer_segment)
        return;
    asm volatile("pushw %%es\n\t"
                 "movw %w[block], %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 :
                 : "a"(uint16_t(0x4900)), [block] "r"(back_buffer_segment)
                 : "cc");
    back_buffer_segment = 0;
}

// In 32-bit stores, half as many as 16-bit ones would take.
void clear_back_buffer()
{
    uint16_t longs = screen_bytes / 4;
    asm volatile("pushw %%es\n\t"
                 "movw %w[block], %%es\n\t"
                 "xorw %%di, %%di\n\t"
                 "rep stosl\n\t"
                 "popw %%es"
                 : "+c"(longs)
                 : "a"(uint32_t(0)), [block] "r"(back_buffer_segment)
                 : "di", "memory");
}

void plot_pair(int16_t x, int16_t y, int16_t colour)
{
    if (!pair_on_screen(x, y))
        return;
    plot_pair_at(uint16_t(y * screen_width + x), pair_of(uint8_t(colour)));
}

void plot_pair_at(uint16_t offset, uint16_t pair)
{
    asm volatile("movw %w[block], %%fs\n\t"
                 "movw %w[pair], %%fs:(%w[offset])"
                 :
                 : [block] "r"(back_buffer_segment), [pair] "r"(pair), [offset] "b"(offset));
}
