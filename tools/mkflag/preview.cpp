/*
 * Draws one frame from a flag file held in memory, enlarges its palette indices without blending
 * them, and passes them with the palette to the PNG encoder.
 */
#include "tools/mkflag/preview.h"

#include <vector>

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "vga/display/viewport.h"
#include "wave/wave.h"

// Twice the screen across, and as high as 4:3 makes that.
static const picture_rect preview_shape =
    fit_picture(2 * screen_width, 2 * screen_width * aspect_height / aspect_width);

static void show_at_four_thirds(const uint8_t* frame, uint8_t* shown)
{
    for (int y = 0; y < preview_shape.h; ++y) {
        // Source rows lie screen_width bytes apart, with no padding, one palette index a byte.
        const uint8_t* row =
            frame + nearest_source_pixel(y, preview_shape.h, screen_height) * screen_width;
        for (int x = 0; x < preview_shape.w; ++x)
            *shown++ = row[nearest_source_pixel(x, preview_shape.w, screen_width)];
    }
}

bool write_preview(const uint8_t flag_file[flag_file_size], const char* png_path, bool replace,
                   atomic_file* out, char* why, int why_size)
{
    start_frames_of(flag_file, flag_file_size);
    std::vector<uint8_t> shown(size_t(preview_shape.w) * size_t(preview_shape.h));
    show_at_four_thirds(draw_frame(phase_of_frame(0)), shown.data());
    uint8_t palette[256 * 3];
    // The palette is copied out, like the pixels before it, while the frames are still running.
    frame_palette(palette);
    stop_frames();
    // picture only points at shown and palette, so both must outlive the encoding.
    png_picture picture = {shown.data(), preview_shape.w, preview_shape.h, palette};
    return prepare_output(out, png_path, replace, encode_png, &picture, why, why_size);
}
