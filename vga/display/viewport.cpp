/*
 * Integer arithmetic places the picture in the output, and a table look-up turns palette indices
 * into colours; neither keeps state between calls.
 */
#include "vga/display/viewport.h"

picture_rect fit_picture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    picture_rect rect;
    // Compares the two shapes by cross-multiplying, so no fraction is lost. For 1920 by 1080, 5760
    // > 4320: height limits, giving w = 1440 and x = 240.
    if (long(width) * aspect_height > long(height) * aspect_width) {
        rect.h = height;
        rect.w = int(long(height) * aspect_width / aspect_height);
    } else {
        rect.w = width;
        rect.h = int(long(width) * aspect_height / aspect_width);
    }
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

void indices_to_pixels(const uint8_t* pixels, const uint32_t table[dac_entries], uint32_t* out,
                       int pitch)
{
    for (int y = 0; y < screen_height; ++y) {
        // The pitch counts bytes, so the step is made on a byte pointer.
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + y * pitch);
        for (int x = 0; x < screen_width; ++x)
            row[x] = table[*pixels++];
    }
}
