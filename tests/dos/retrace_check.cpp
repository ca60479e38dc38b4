// FWWAIT.COM: shows the back buffer a fixed number of times in mode 13h,
// then waits for the retrace as many times with nothing between, and
// writes to standard output how many BIOS ticks each took. Each must wait
// for the start of a retrace of its own, even when called in one, so the
// DOS test can tell from the VGA's refresh how long that must be.
#include <stdint.h>
#include <stdio.h>

#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint16_t presents = 35;  // half a second at 70 Hz

int main()
{
    if (!allocate_back_buffer())
        fatal_error("not enough memory for the back buffer (%u bytes)", screen_bytes);
    set_video_mode(graphics_mode);
    clear_back_buffer();
    uint32_t start = next_bios_tick();
    for (uint16_t i = 0; i < presents; ++i)
        present_back_buffer();
    uint32_t present_ticks = bios_ticks_since(start);
    start = next_bios_tick();
    for (uint16_t i = 0; i < presents; ++i)
        wait_for_retrace();
    uint32_t wait_ticks = bios_ticks_since(start);
    set_video_mode(text_mode);
    release_back_buffer();
    char line[60];
    int length = snprintf(line, sizeof line, "%u presents in %u ticks, waits in %u\r\n", presents,
                          present_ticks, wait_ticks);
    dos_write(stdout_handle, program_segment(), uint16_t(reinterpret_cast<uintptr_t>(line)),
              uint16_t(length));
    return 0;
}
