// FWDUMP.COM: draws the demo's frames for one cycle of the wave, phase 0
// first, and writes each as it reached video memory to standard output,
// 64000 bytes a frame. The DOS test compares them with the host's.
#include "app/demo.h"
#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

int main()
{
    start_demo("flag.bmp");
    int16_t phase = 0;
    do {
        make_frame(phase);
        if (!dos_write(stdout_handle, video_segment, 0, screen_bytes))
            fatal_error("cannot write the frame of phase %d", phase);
        phase = next_phase(phase);
    } while (phase != 0);
    end_demo();
    return 0;
}
