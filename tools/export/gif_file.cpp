#include "tools/export/gif_file.h"

#include <errno.h>
#include <gif_lib.h>
#include <stdio.h>
#include <string.h>

#include <vector>


void gif_delays(int fps, int count, int delays[])
{
    // Round each frame's end time to the nearest hundredth, and take the
    // difference, so that the error never builds up.
    auto hundredths = [fps](long frames) { return (frames * 200 + fps) / (2L * fps); };
    for (int k = 0; k < count; ++k) {
        long delay = hundredths(k + 1) - hundredths(k);
        delays[k] = delay < min_gif_delay ? min_gif_delay : int(delay);
    }
}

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

static bool encode(FILE* stream, const uint8_t* const* frames, int count, int width, int height,
                   const uint32_t palette[256], int fps, int* gif_error)
{
    GifFileType* gif = EGifOpen(stream, write_to_stream, gif_error);
    if (!gif)
        return false;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8),
                      GifByteType(palette[i])};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    std::vector<int> delays(static_cast<size_t>(count));
    gif_delays(fps, count, delays.data());
    EGifSetGifVersion(gif, true);
    bool written = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
                && put_loop(gif);
    for (int k = 0; written && k < count; ++k)
        written = put_frame(gif, frames[k], width, height, delays[k]);
    if (!written)
        *gif_error = gif->Error;
    GifFreeMapObject(map);
    int close_error = 0;
    if (EGifCloseFile(gif, &close_error) != GIF_OK && written) {
        written = false;
        *gif_error = close_error;
    }
    return written;
}

bool prepare_gif(atomic_file* out, const char* path, const uint8_t* const* frames, int count,
                 int width, int height, const uint32_t palette[256], int fps, char* why,
                 int why_size)
{
    if (!open_atomic(out, path, true)) {
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    int gif_error = 0;
    errno = 0;
    if (!encode(out->stream, frames, count, width, height, palette, fps, &gif_error)) {
        int error = errno;
        abandon_atomic(out);
        snprintf(why, size_t(why_size), "%s", error ? strerror(error) : GifErrorString(gif_error));
        return false;
    }
    if (!finish_atomic(out)) {
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    return true;
}
