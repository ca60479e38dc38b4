// The demo on flag.bmp: set-up, the frame loop until a key, shut-down.
#include "app/demo.h"
#include "vga/vga.h"

int main()
{
    start_demo("flag.bmp");
    // A frame once begun is always finished; keys are looked at between frames.
    int16_t phase = 0;
    while (!key_waiting()) {
        make_frame(phase);
        phase = next_phase(phase);
    }
    read_key();
    end_demo();
    return 0;
}
