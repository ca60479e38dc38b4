// The screen: BIOS mode changes, the VGA's DAC and the copy to video memory.
#include <stdint.h>

#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint16_t dac_write_index = 0x3c8;
constexpr uint16_t dac_data = 0x3c9;

void set_video_mode(uint16_t mode)
{
    if (mode != graphics_mode && mode != text_mode)
        return;
    if (mode == text_mode)
        end_frame_pacing();
    uint16_t ax = mode;  // AH = 00h, set mode
    asm volatile("int $0x10" : "+a"(ax) : : "memory");
}

void set_palette_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue)
{
    out_byte(dac_write_index, uint8_t(index));
    out_byte(dac_data, uint8_t(red));
    out_byte(dac_data, uint8_t(green));
    out_byte(dac_data, uint8_t(blue));
}

// From the start of the vertical retrace, so that the copy, in 32-bit
// moves, keeps ahead of the beam and no frame is shown half drawn; at
// every other one, so that the wave keeps the pace it has everywhere.
void present_back_buffer()
{
    wait_for_frame_retrace();
    uint16_t longs = screen_bytes / 4;
    asm volatile("pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movw %w[from], %%ds\n\t"
                 "movw %w[to], %%es\n\t"
                 "xorw %%si, %%si\n\t"
                 "xorw %%di, %%di\n\t"
                 "rep movsl\n\t"
                 "popw %%es\n\t"
                 "popw %%ds"
                 : "+c"(longs)
                 : [from] "r"(back_buffer_segment), [to] "r"(video_segment)
                 : "si", "di", "memory");
}
