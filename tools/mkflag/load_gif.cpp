/*
 * Decodes the first image of an open GIF stream onto a transparent RGBA canvas, through giflib.
 * load_gif opens the decoder over the FILE, and first_frame walks the records, remembering the
 * latest transparent colour, until an image descriptor comes. Then make_canvas sizes the surface
 * and read_rows unpacks the lines into it, one draw_row at a time. giflib hands lines out in
 * stored order, so interlacing changes only where a line lands, not when it is read. When giflib
 * reports an error, damaged turns it into a message and a null result.
 */
#include "tools/mkflag/load_gif.h"

#include <gif_lib.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "tools/mkflag/decode_failure.h"

// Where the pass'th pass of an interlaced frame starts, and its step.
constexpr int interlace_start[] = {0, 4, 2, 1};
// A frame 10 rows high is stored as rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row
// once.
constexpr int interlace_step[] = {8, 8, 4, 2};

// A short count at the end of the file goes back as it is; giflib compares it with the length it
// asked for and reports a read error.
static int read_from_file(GifFileType* gif, GifByteType* bytes, int length)
{
    return int(fread(bytes, 1, size_t(length), static_cast<FILE*>(gif->UserData)));
}

// What the file and its fields are known as, for saying what went wrong.
struct gif_source {
    // Both members are borrowed from load_gif's caller, so a gif_source must not outlive that
    // call.
    const char* path;
    const picture_facts& facts;
};

// The result is null whatever the error, so that callers can return it directly. The size in the
// memory message comes from the probe, since there may be no canvas yet to ask.
static SDL_Surface* damaged(const gif_source& source, int error, char* why, int why_size)
{
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM)
        say_out_of_memory(source.path, source.facts.width, source.facts.height, why, why_size);
    else
        snprintf(why, size_t(why_size), "%s is damaged: %s", source.path, GifErrorString(error));
    return nullptr;
}

// One row of the frame onto the canvas, through the colour map; the
// transparent colour, and any the map lacks, leave the canvas as it is.
static void draw_row(const GifPixelType* row, int width, const ColorMapObject* map,
                     int transparent, uint8_t* rgba)
{
    for (int x = 0; x < width; ++x, rgba += 4) {
        // A pixel is a byte, so it can exceed the map: with 4 colours, index 7 would read past
        // Colors. NO_TRANSPARENT_COLOR is -1, which no pixel equals, so without a transparent
        // colour only the map's size matters.
        if (row[x] == transparent || row[x] >= map->ColorCount)
            continue;
        const GifColorType& colour = map->Colors[row[x]];
        rgba[0] = colour.Red;
        rgba[1] = colour.Green;
        rgba[2] = colour.Blue;
        rgba[3] = 255;
    }
}

// The frame's rows, in the order the file stores them.
static bool read_rows(GifFileType* gif, int transparent, SDL_Surface* canvas)
{
    const GifImageDesc& frame = gif->Image;
    // The frame's own map wins over the screen's; first_frame has made sure that there is one of
    // them.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    std::vector<GifPixelType> row(size_t(frame.Width));
    auto read_row = [&](int y) {
        if (DGifGetLine(gif, row.data(), frame.Width) != GIF_OK)
            return false;
        // The pitch is in bytes and may exceed width * 4, so rows are found by it. make_canvas
        // made room for Top + Height and Left + Width, which keeps these writes inside the
        // surface.
        auto* at = static_cast<uint8_t*>(canvas->pixels) + (frame.Top + y) * canvas->pitch;
        draw_row(row.data(), frame.Width, map, transparent, at + frame.Left * 4);
        return true;
    };
    if (!frame.Interlace) {
        for (int y = 0; y < frame.Height; ++y)
            if (!read_row(y))
                return false;
        return true;
    }
    for (int pass = 0; pass < 4; ++pass)
        for (int y = interlace_start[pass]; y < frame.Height; y += interlace_step[pass])
            if (!read_row(y))
                return false;
    return true;
}

// The canvas for the first frame, all transparent; null, with why, if it
// cannot be had.
static SDL_Surface* make_canvas(GifFileType* gif, const char* path, char* why, int why_size)
{
    const GifImageDesc& frame = gif->Image;
    // A screen 100 wide with a frame 60 wide at Left 50 gives a canvas 110 wide, so no part of the
    // frame is cut off.
    int width = std::max(gif->SWidth, frame.Left + frame.Width);
    int height = std::max(gif->SHeight, frame.Top + frame.Height);
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) {
        if (sdl_out_of_memory())
            say_out_of_memory(path, width, height, why, why_size);
        else
            snprintf(why, size_t(why_size), "cannot decode %s: %s", path, SDL_GetError());
        return nullptr;
    }
    // Zero alpha is what shows wherever draw_row skips a pixel or the frame does not reach.
    memset(canvas->pixels, 0, size_t(canvas->pitch) * size_t(height));
    return canvas;
}

// The first frame, once its record comes; transparency comes before it.
static SDL_Surface* first_frame(GifFileType* gif, const gif_source& source, char* why,
                                int why_size)
{
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            return damaged(source, gif->Error, why, why_size);
        if (record == TERMINATE_RECORD_TYPE) {
            snprintf(why, size_t(why_size), "%s is damaged: it holds no picture", source.path);
            return nullptr;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return damaged(source, gif->Error, why, why_size);
            GraphicsControlBlock control;
            // block[0] is the length of the data that follows it, and a graphics control block has
            // 4 bytes. A later control block before the image replaces what an earlier one set.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4
                && DGifExtensionToGCB(4, block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            // The extension's remaining blocks must be read until giflib gives null, or the next
            // record type would be taken from the middle of its data.
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return damaged(source, gif->Error, why, why_size);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return damaged(source, gif->Error, why, why_size);
        if (!gif->Image.ColorMap && !gif->SColorMap) {
            snprintf(why, size_t(why_size), "%s is damaged: it has no colours", source.path);
            return nullptr;
        }
        SDL_Surface* canvas = make_canvas(gif, source.path, why, why_size);
        // A frame that breaks off part way is refused, not shown in part; the canvas is ours to
        // free until it is returned.
        if (canvas && !read_rows(gif, transparent, canvas)) {
            SDL_FreeSurface(canvas);
            return damaged(source, gif->Error, why, why_size);
        }
        return canvas;
    }
}

SDL_Surface* load_gif(FILE* file, const char* path, const picture_facts& facts, char* why,
                      int why_size)
{
    gif_source source = {path, facts};
    int error;
    GifFileType* gif = DGifOpen(file, read_from_file, &error);
    // A failed open leaves no decoder to close, and its code is in error, not in a GifFileType.
    if (!gif)
        return damaged(source, error, why, why_size);
    SDL_Surface* surface = first_frame(gif, source, why, why_size);
    // The surface has its own pixels, so it outlives the decoder.
    DGifCloseFile(gif, &error);
    return surface;
}
