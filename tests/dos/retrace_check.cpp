// FWWAIT.COM: the retrace waits by the BIOS clock. In mode 13h it shows
// the back buffer a fixed number of times, with 0, 1 and 3 retraces waited
// for between one present and the next, as drawings that take no time,
// more than a refresh and more than two; then waits for the retrace as
// many times with nothing between. It writes how many BIOS ticks each run
// took to standard output, one line, so that the DOS test can tell from
// the VGA's refresh how many refreshes each frame was given.
#include <stdint.h>
#include <stdio.h>

#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint16_t presents = 35;

// Ticks that presents frames took, with between retraces waited for
// before each present but the first.
static uint32_t ticks_of_presents(uint16_t between)
{
    uint32_t start = next_bios_tick();
    for (uint16_t i = 0; i < presents; ++i) {
        for (uint16_t k = 0; i > 0 && k < between; ++k)
            wait_for_retrace();
        present_back_buffer();
    }
    return bios_ticks_since(start);
}

int main()
{
    if (!allocate_back_buffer())
        fatal_error("not enough memory for the back buffer (%u bytes)", screen_bytes);
    set_video_mode(graphics_mode);
    clear_back_buffer();
    // The first frame sets the pace's clock going, which takes a tick or so.
    present_back_buffer();
    uint32_t at_once = ticks_of_presents(0);
    uint32_t after_one = ticks_of_presents(1);
    uint32_t after_three = ticks_of_presents(3);
    uint32_t start = next_bios_tick();
    for (uint16_t i = 0; i < presents; ++i)
        wait_for_retrace();
    uint32_t wait_ticks = bios_ticks_since(start);
    set_video_mode(text_mode);
    release_back_buffer();
    char line[100];
    int length = snprintf(line, sizeof line, "%u presents in %u %u %u ticks, waits in %u\r\n",
                          presents, at_once, after_one, after_three, wait_ticks);
    dos_write(stdout_handle, program_segment(), uint16_t(reinterpret_cast<uintptr_t>(line)),
              uint16_t(length));
    return 0;
}
