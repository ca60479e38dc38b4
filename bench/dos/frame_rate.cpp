// FWSPEED.COM: how fast the demo's frame loop runs on this machine. It
// draws and shows frames as the demo does, key test included, times a
// fixed number of them by the BIOS tick count, and writes the rate to
// standard output. A key ends it early.
#include <stdint.h>
#include <stdio.h>

#include "app/demo.h"
#include "app/frame.h"
#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint16_t timed_frames = 240;        // 20 turns of the wave
constexpr uint32_t ticks_per_day = 0x1800b0;  // where the BIOS count wraps, at midnight
constexpr uint32_t ticks_per_100000_seconds = 1820651;  // 1193182 / 65536 a second

// Ticks since midnight, counted by the timer interrupt at 0040:006Ch. One
// 32-bit read, which no interrupt can split.
static uint32_t bios_ticks()
{
    uint32_t ticks;
    asm volatile("movw %w1, %%fs\n\t"
                 "movl %%fs:0x6c, %0"
                 : "=r"(ticks)
                 : "r"(uint16_t(0x40)));
    return ticks;
}

int main()
{
    start_demo();

    // From the edge of a tick, so that the count starts with a whole one.
    uint32_t start = bios_ticks();
    while (bios_ticks() == start)
        continue;
    start = bios_ticks();
    int16_t phase = 0;
    uint16_t frames = 0;
    while (frames < timed_frames && !key_waiting()) {
        phase = make_frame(phase);
        ++frames;
    }
    uint32_t ticks = (bios_ticks() + ticks_per_day - start) % ticks_per_day;

    end_demo();
    if (ticks == 0)
        fatal_error("%u frames took less than a tick", frames);
    uint32_t tenths = (frames * ticks_per_100000_seconds / ticks + 5000) / 10000;
    char line[80];
    int length = snprintf(line, sizeof line, "%u frames in %u ticks: %u.%u frames a second\r\n",
                          frames, ticks, tenths / 10, tenths % 10);
    dos_write(stdout_handle, program_segment(), uint16_t(reinterpret_cast<uintptr_t>(line)),
              uint16_t(length));
    return 0;
}
