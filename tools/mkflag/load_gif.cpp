#include "tools/mkflag/load_gif.h"

#include <gif_lib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

// Where the pass'th pass of an interlaced frame starts, and its step.
constexpr int interlace_start[] = {0, 4, 2, 1};
constexpr int interlace_step[] = {8, 8, 4, 2};

static int read_from_file(GifFileType* gif, GifByteType* bytes, int length)
{
    return int(fread(bytes, 1, size_t(length), static_cast<FILE*>(gif->UserData)));
}

static SDL_Surface* damaged(const char* path, int error, char* why, int why_size)
{
    snprintf(why, size_t(why_size), "%s is damaged: %s", path, GifErrorString(error));
    return nullptr;
}

// The frame's rows, in the order the file stores them.
static bool read_rows(GifFileType* gif, SDL_Surface* surface)
{
    const GifImageDesc& frame = gif->Image;
    auto row = [&](int y) { return static_cast<GifPixelType*>(surface->pixels) + y * surface->pitch; };
    if (!frame.Interlace) {
        for (int y = 0; y < frame.Height; ++y)
            if (DGifGetLine(gif, row(y), frame.Width) != GIF_OK)
                return false;
        return true;
    }
    for (int pass = 0; pass < 4; ++pass)
        for (int y = interlace_start[pass]; y < frame.Height; y += interlace_step[pass])
            if (DGifGetLine(gif, row(y), frame.Width) != GIF_OK)
                return false;
    return true;
}

static bool give_colours(SDL_Surface* surface, const ColorMapObject* map)
{
    SDL_Color colours[256] = {};
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        colours[i] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255};
    return SDL_SetPaletteColors(surface->format->palette, colours, 0, 256) == 0;
}

// The first frame, once its record comes; transparency comes before it.
static SDL_Surface* first_frame(GifFileType* gif, const char* path, char* why, int why_size)
{
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            return damaged(path, gif->Error, why, why_size);
        if (record == TERMINATE_RECORD_TYPE) {
            snprintf(why, size_t(why_size), "%s is damaged: it holds no picture", path);
            return nullptr;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return damaged(path, gif->Error, why, why_size);
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4
                && DGifExtensionToGCB(4, block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return damaged(path, gif->Error, why, why_size);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return damaged(path, gif->Error, why, why_size);
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        if (!map) {
            snprintf(why, size_t(why_size), "%s is damaged: it has no colours", path);
            return nullptr;
        }
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, gif->Image.Width, gif->Image.Height, 8,
                                           SDL_PIXELFORMAT_INDEX8);
        if (!surface) {
            snprintf(why, size_t(why_size), "cannot decode %s: %s", path, SDL_GetError());
            return nullptr;
        }
        if (!give_colours(surface, map) || !read_rows(gif, surface)) {
            SDL_FreeSurface(surface);
            return damaged(path, gif->Error, why, why_size);
        }
        if (transparent != NO_TRANSPARENT_COLOR)
            SDL_SetColorKey(surface, SDL_TRUE, Uint32(transparent));
        return surface;
    }
}

SDL_Surface* load_gif(FILE* file, const char* path, char* why, int why_size)
{
    int error;
    GifFileType* gif = DGifOpen(file, read_from_file, &error);
    if (!gif)
        return damaged(path, error, why, why_size);
    SDL_Surface* surface = first_frame(gif, path, why, why_size);
    DGifCloseFile(gif, &error);
    return surface;
}
