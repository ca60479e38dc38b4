#include "tools/mkflag/preview.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "vga/host/dac.h"
#include "wave/wave.h"

bool write_preview(const uint8_t flag_file[flag_file_size], const char* png_path, bool replace,
                   atomic_file* out, char* why, int why_size)
{
    // The demo's loader reads a file: it gets a private copy, since the
    // flag itself is not in place yet, and may be going to a device.
    atomic_file copy;
    if (!open_scratch(&copy) || fwrite(flag_file, flag_file_size, 1, copy.stream) != 1
        || !finish_atomic(&copy)) {
        int error = errno;
        abandon_atomic(&copy);
        snprintf(why, size_t(why_size), "cannot keep a copy of the flag to draw: %s",
                 strerror(error));
        return false;
    }
    start_frames(copy.temporary);
    abandon_atomic(&copy);
    const uint8_t* frame = draw_frame(phase_of_frame(0));
    uint32_t palette[dac_entries];
    dac_argb_table(palette);
    bool written = prepare_indexed_png(out, png_path, frame, screen_width, screen_height,
                                       palette, replace, why, why_size);
    stop_frames();
    return written;
}
