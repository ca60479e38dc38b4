// Any file as flag.bmp: loaded as the demo loads it, then a frame of the
// cycle drawn from it, a different one as the length changes.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tools/common/frames.h"
#include "wave/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int file = memfd_create("flag.bmp", 0);
    static char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", file);
    if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != ssize_t(size))
        return 0;

    start_frames(path);
    draw_frame(phase_of_frame(int(size % phases_per_cycle)));
    stop_frames();
    return 0;
}
