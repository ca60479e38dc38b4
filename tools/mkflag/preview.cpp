#include "tools/mkflag/preview.h"

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "vga/host/dac.h"
#include "wave/wave.h"

bool write_preview(const char* flag_path, const char* png_path, bool replace, char* why,
                   int why_size)
{
    start_frames(flag_path);
    const uint8_t* frame = draw_frame(phase_of_frame(0));
    uint32_t palette[dac_entries];
    dac_argb_table(palette);
    bool written = write_indexed_png(png_path, frame, screen_width, screen_height, palette, why,
                                     why_size, replace);
    stop_frames();
    return written;
}
