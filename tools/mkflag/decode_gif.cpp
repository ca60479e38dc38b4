// GIF through giflib, row by row, and only the first frame, where
// GdkPixbuf's loader would decode every frame of an animation whole: drawn
// where it stands on the logical screen, as viewers show it. The screen is
// made larger where the frame does not fit on it; what the frame does not
// cover, and its transparent colour, are transparent.
#include <gif_lib.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "tools/mkflag/decoders.h"

// Where the pass'th pass of an interlaced frame starts, and its step.
constexpr int interlace_start[] = {0, 4, 2, 1};
constexpr int interlace_step[] = {8, 8, 4, 2};

// What the read callback shares with the decoder.
struct gif_reading {
    picture_input* in;
    bool ran_out;  // the file ended before giflib's read
};

static int read_bytes(GifFileType* gif, GifByteType* bytes, int length)
{
    auto* reading = static_cast<gif_reading*>(gif->UserData);
    size_t got = read_input(reading->in, bytes, size_t(length));
    if (got < size_t(length))
        reading->ran_out = !reading->in->error;
    return int(got);
}

static bool say_failure(const gif_reading& reading, int error, char* why, int why_size)
{
    if (reading.ran_out)
        return say_cut_short(reading.in, why, why_size);
    if (reading.in->error)
        return say_unreadable(reading.in, reading.in->error, why, why_size);
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM)
        return say_out_of_memory(reading.in, 0, 0, why, why_size);
    return say_damaged(reading.in, GifErrorString(error), why, why_size);
}

// One row of the frame, through the colour map, at its place in a row of
// the screen; the transparent colour, and any the map lacks, transparent.
static void draw_row(const GifPixelType* row, int width, const ColorMapObject* map,
                     int transparent, uint8_t* rgba)
{
    for (int x = 0; x < width; ++x, rgba += 4) {
        if (row[x] == transparent || row[x] >= map->ColorCount) {
            memset(rgba, 0, 4);
            continue;
        }
        const GifColorType& colour = map->Colors[row[x]];
        rgba[0] = colour.Red;
        rgba[1] = colour.Green;
        rgba[2] = colour.Blue;
        rgba[3] = 255;
    }
}

// The frame's rows in the order the file stores them; the screen's rows
// it does not cover are transparent, and add nothing.
static bool read_rows(GifFileType* gif, int transparent, const gif_reading& reading,
                      flag_resampler* out, char* why, int why_size)
{
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    int64_t width = std::max(gif->SWidth, frame.Left + frame.Width);
    int64_t height = std::max(gif->SHeight, frame.Top + frame.Height);
    if (width == 0 || height == 0)
        return say_no_pixels(reading.in, width, height, why, why_size);
    if (!memory_allows(reading.in, width, height, double(width) * 13, why, why_size))
        return false;
    auto* indices = static_cast<GifPixelType*>(malloc(size_t(frame.Width) + 1));
    auto* screen_row = static_cast<uint8_t*>(calloc(size_t(width), 4));
    bool read = indices && screen_row && start_resample(out, width, height, 1);
    if (!read) {
        free(indices);
        free(screen_row);
        return say_out_of_memory(reading.in, width, height, why, why_size);
    }
    auto read_row = [&](int y) {
        if (DGifGetLine(gif, indices, frame.Width) != GIF_OK)
            return false;
        draw_row(indices, frame.Width, map, transparent, screen_row + size_t(frame.Left) * 4);
        resample_row(out, frame.Top + y, screen_row);
        return true;
    };
    for (int pass = 0; pass < (frame.Interlace ? 4 : 1) && read; ++pass) {
        int start = frame.Interlace ? interlace_start[pass] : 0;
        int step = frame.Interlace ? interlace_step[pass] : 1;
        for (int y = start; y < frame.Height && read; y += step)
            read = read_row(y);
    }
    free(indices);
    free(screen_row);
    return read || say_failure(reading, gif->Error, why, why_size);
}

// The first frame, once its record comes; its transparent colour comes
// before it.
static bool first_frame(GifFileType* gif, const gif_reading& reading, flag_resampler* out,
                        char* why, int why_size)
{
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            return say_failure(reading, gif->Error, why, why_size);
        if (record == TERMINATE_RECORD_TYPE)
            return say_damaged(reading.in, "it holds no picture", why, why_size);
        if (record == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return say_failure(reading, gif->Error, why, why_size);
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4
                && DGifExtensionToGCB(4, block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return say_failure(reading, gif->Error, why, why_size);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return say_failure(reading, gif->Error, why, why_size);
        if (!gif->Image.ColorMap && !gif->SColorMap)
            return say_damaged(reading.in, "it has no colours", why, why_size);
        return read_rows(gif, transparent, reading, out, why, why_size);
    }
}

bool decode_gif(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    gif_reading reading = {in, false};
    int error;
    GifFileType* gif = DGifOpen(&reading, read_bytes, &error);
    if (!gif)
        return say_failure(reading, error, why, why_size);
    bool read = first_frame(gif, reading, out, why, why_size);
    DGifCloseFile(gif, &error);
    return read;
}
