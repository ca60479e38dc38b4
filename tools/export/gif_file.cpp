/*
 * Turns an animation of palette indices into a GIF through giflib, which hands its bytes to a
 * callback that puts them on the FILE. The screen descriptor and shared palette go first, then the
 * loop block, then the frames one by one, and the first failure stops the rest. Whatever went
 * wrong reaches the caller as text in why.
 */
#include "tools/export/gif_file.h"

#include <gif_lib.h>
#include <stdio.h>

#include <vector>

#include "tools/export/animation.h"

// giflib compares the count returned with the length it asked for, so a short write becomes an
// encoder error.
static int write_to_stream(GifFileType* gif, const GifByteType* bytes, int length)
{
    return int(fwrite(bytes, 1, size_t(length), static_cast<FILE*>(gif->UserData)));
}

// The NETSCAPE2.0 block: loop for ever. It must follow the colour table.
static bool put_loop(GifFileType* gif)
{
    static const GifByteType name[] = "NETSCAPE2.0";
    static const GifByteType forever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, 11, name) == GIF_OK
        && EGifPutExtensionBlock(gif, 3, forever) == GIF_OK
        && EGifPutExtensionTrailer(gif) == GIF_OK;
}

static bool put_frame(GifFileType* gif, const uint8_t* frame, int width, int height, int delay)
{
    // The frame fills the screen and brings no colour table of its own, so its indices point into
    // the shared one. The delay is in hundredths of a second.
    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK
        || EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_OK)
        return false;
    for (int y = 0; y < height; ++y) {
        auto* row = const_cast<GifPixelType*>(frame + size_t(y) * size_t(width));
        if (EGifPutLine(gif, row, width) != GIF_OK)
            return false;
    }
    return true;
}

bool encode_gif(FILE* stream, const void* what, char* why, int why_size)
{
    const auto* cycle = static_cast<const animation*>(what);
    int error = 0;
    GifFileType* gif = EGifOpen(stream, write_to_stream, &error);
    if (!gif) {
        snprintf(why, size_t(why_size), "%s", GifErrorString(error));
        return false;
    }
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = cycle->palette + i * 3;
        colours[i] = {rgb[0], rgb[1], rgb[2]};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    std::vector<int> delays(size_t(cycle->count));
    frame_delays(gif_timing, cycle->fps, cycle->count, delays.data());
    // Extension blocks belong to GIF89a, and the version goes out with the screen descriptor, so
    // it is set before that.
    EGifSetGifVersion(gif, true);
    bool written = map && EGifPutScreenDesc(gif, cycle->width, cycle->height, 8, 0, map) == GIF_OK
                && put_loop(gif);
    for (int k = 0; written && k < cycle->count; ++k)
        written = put_frame(gif, cycle->frames[k], cycle->width, cycle->height, delays[size_t(k)]);
    // Read before the close below, which frees gif.
    if (!written)
        error = gif->Error;
    GifFreeMapObject(map);
    int close_error = 0;
    // Closing writes the file's trailer and so can fail after every frame went well. The call
    // stands first in the condition so that it runs on every path; its error counts only if
    // nothing failed earlier.
    if (EGifCloseFile(gif, &close_error) != GIF_OK && written) {
        written = false;
        error = close_error;
    }
    if (!written)
        snprintf(why, size_t(why_size), "%s", GifErrorString(error));
    return written;
}
