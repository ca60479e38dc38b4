// FWSPEED.COM and FWPACE.COM: how fast the demo's frames come on this
// machine, and what clearing and copying alone cost. It makes frames with
// the demo's own make_frame, key test included, for a fixed span of BIOS
// ticks, then only clears and copies for as long, and writes both counts
// to standard output. FWSPEED.COM's retrace waits return at once
// (no_retrace_wait.cpp), so that it measures the machine rather than the
// VGA's refresh; FWPACE.COM keeps the demo's own, and so its pace. A key
// ends the frames early.
#include <stdint.h>
#include <stdio.h>

#include "app/demo.h"
#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint32_t timed_ticks = 91;  // the span of each count, about five seconds

int main()
{
    start_demo("flag.bmp");
    // The first frame sets the pace's clock going, which takes a tick or so.
    make_frame(0);

    uint32_t start = next_bios_tick();
    int16_t phase = 0;
    uint32_t frames = 0;
    while (bios_ticks_since(start) < timed_ticks && !key_waiting()) {
        make_frame(phase);
        phase = next_phase(phase);
        ++frames;
    }
    uint32_t frame_ticks = bios_ticks_since(start);

    start = next_bios_tick();
    uint32_t copies = 0;
    while (bios_ticks_since(start) < timed_ticks) {
        clear_back_buffer();
        present_back_buffer();
        ++copies;
    }
    uint32_t copy_ticks = bios_ticks_since(start);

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
