/*
 * Encodes an animation of palette indices as a lossless WebP, built wholly in memory and then
 * written to the stream in one go. encode_webp owns the encoder and the assembled bytes and frees
 * both on the way out, while add_frames feeds in each frame as RGB with its start time. Assembly
 * comes only after the closing call that marks the end of the last frame. A failure at any stage
 * leaves its text in why and returns false.
 */
#include "tools/export/webp_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <vector>

#include "tools/export/animation.h"

// The encoder's effort, 0 to 9: at 9 the cycle comes out a tenth smaller,
// in fifty times as long (25 s at --scale 8).
constexpr int lossless_level = 6;

// A frame's indices as red, green and blue bytes, through the palette.
static void colour_frame(const animation& cycle, int k, uint8_t* rgb)
{
    // The palette holds three bytes an entry, so index 5 copies bytes 15 to 17.
    size_t pixels = size_t(cycle.width) * size_t(cycle.height);
    for (size_t p = 0; p < pixels; ++p)
        memcpy(rgb + p * 3, cycle.palette + cycle.frames[k][p] * 3, 3);
}

static bool add_frames(WebPAnimEncoder* encoder, const animation& cycle, char* why, int why_size)
{
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, lossless_level)) {
        snprintf(why, size_t(why_size), "this libwebp cannot encode losslessly");
        return false;
    }
    config.exact = 1;
    std::vector<int> delays(size_t(cycle.count));
    frame_delays(webp_timing, cycle.fps, cycle.count, delays.data());
    std::vector<uint8_t> rgb(size_t(cycle.width) * size_t(cycle.height) * 3);
    // In milliseconds, the sum of the delays so far, since libwebp takes start times and not
    // durations. Delays of 14, 15 and 14 would start frames at 0, 14 and 29, and end the cycle at
    // 43.
    int timestamp = 0;
    for (int k = 0; k < cycle.count; ++k) {
        colour_frame(cycle, k, rgb.data());
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Set before the import, so that the pixels are kept as ARGB; the YUV form would lose
        // colour.
        picture.use_argb = 1;
        picture.width = cycle.width;
        picture.height = cycle.height;
        bool added = WebPPictureImportRGB(&picture, rgb.data(), cycle.width * 3)
                  && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        // Freed before the result is looked at, so that the failing return leaks nothing. The
        // encoder has its own copy by now.
        WebPPictureFree(&picture);
        if (!added) {
            snprintf(why, size_t(why_size), "%s", WebPAnimEncoderGetError(encoder));
            return false;
        }
        timestamp += delays[size_t(k)];
    }
    // The last frame's end, which gives it its delay.
    if (WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr))
        return true;
    snprintf(why, size_t(why_size), "%s", WebPAnimEncoderGetError(encoder));
    return false;
}

bool encode_webp(FILE* stream, const void* what, char* why, int why_size)
{
    const auto& cycle = *static_cast<const animation*>(what);
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        snprintf(why, size_t(why_size),
                 "this libwebp is not the one flagwave-export was built with");
        return false;
    }
    options.anim_params.loop_count = 0;  // for ever
    options.anim_params.bgcolor = 0xFF000000;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(cycle.width, cycle.height, &options);
    if (!encoder) {
        snprintf(why, size_t(why_size), "not enough memory for the animation");
        return false;
    }
    WebPData data;
    // Emptied first, so that the clear at the end is harmless even when nothing was assembled.
    WebPDataInit(&data);
    bool encoded = add_frames(encoder, cycle, why, why_size);
    if (encoded && !WebPAnimEncoderAssemble(encoder, &data)) {
        snprintf(why, size_t(why_size), "%s", WebPAnimEncoderGetError(encoder));
        encoded = false;
    }
    bool written = encoded && fwrite(data.bytes, 1, data.size, stream) == data.size;
    // Only a failed write is described by errno; an encoding failure has already filled why.
    if (encoded && !written)
        snprintf(why, size_t(why_size), "%s", strerror(errno));
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return written;
}
