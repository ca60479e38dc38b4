// FWSPEED.COM: how fast the demo's frames come on this machine, and what
// clearing and copying alone cost. It makes frames with the demo's own
// make_frame, key test included, for a fixed span of BIOS ticks, then only
// clears and copies for as long, and writes both counts to standard
// output. Its retrace wait returns at once (no_retrace_wait.cpp), so that
// it measures the machine rather than the VGA's refresh. A key ends the
// frames early.
#include <stdint.h>
#include <stdio.h>

#include "app/demo.h"
#include "app/frame.h"
#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint32_t timed_ticks = 91;          // the span of each count, about five seconds
constexpr uint32_t ticks_per_day = 0x1800b0;  // where the BIOS count wraps, at midnight

// Ticks since midnight, counted by the timer interrupt at 0040:006Ch. One
// 32-bit read, which no interrupt can split.
static uint32_t bios_ticks()
{
    uint32_t ticks;
    asm volatile("movw %w1, %%gs\n\t"
                 "movl %%gs:0x6c, %0"
                 : "=r"(ticks)
                 : "r"(uint16_t(0x40)));
    return ticks;
}

// From the edge of a tick, so that a count starts with a whole one.
static uint32_t next_tick()
{
    uint32_t now = bios_ticks();
    while (bios_ticks() == now)
        continue;
    return bios_ticks();
}

static uint32_t ticks_since(uint32_t start)
{
    return (bios_ticks() + ticks_per_day - start) % ticks_per_day;
}

int main()
{
    start_demo();

    uint32_t start = next_tick();
    int16_t phase = 0;
    uint32_t frames = 0;
    while (ticks_since(start) < timed_ticks && !key_waiting()) {
        phase = make_frame(phase);
        ++frames;
    }
    uint32_t frame_ticks = ticks_since(start);

    start = next_tick();
    uint32_t copies = 0;
    while (ticks_since(start) < timed_ticks) {
        clear_back_buffer();
        present_back_buffer();
        ++copies;
    }
    uint32_t copy_ticks = ticks_since(start);

    end_demo();
    if (frame_ticks == 0)
        fatal_error("%u frames took less than a tick", frames);
    char line[120];
    int length = snprintf(line, sizeof line,
                          "%u frames in %u ticks, %u clears and copies in %u ticks\r\n", frames,
                          frame_ticks, copies, copy_ticks);
    dos_write(stdout_handle, program_segment(), uint16_t(reinterpret_cast<uintptr_t>(line)),
              uint16_t(length));
    return 0;
}
