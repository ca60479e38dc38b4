/*
 * Gives the resampler a row_source over an SDL surface. readable_surface comes first and settles
 * whether the surface can be read as it is or has to be converted whole; read_row then picks the
 * palette lookup or SDL's pixel conversion for each row. The row_source only borrows the surface,
 * which has to outlive the reading.
 */
#include "tools/mkflag/surface_rows.h"

#include <vector>

static bool is_index8(const SDL_Surface* surface)
{
    return surface->format->format == SDL_PIXELFORMAT_INDEX8;
}

// Indexed pixels go through the palette, where the colour key is too.
static void read_index8_row(const SDL_Surface* surface, int y, uint8_t* rgba)
{
    const SDL_Palette* palette = surface->format->palette;
    Uint32 key = 0;
    bool keyed = SDL_GetColorKey(const_cast<SDL_Surface*>(surface), &key) == 0;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x, rgba += 4) {
        uint8_t index = row[x];
        // An index past the palette's end gives transparent black instead of a read beyond the
        // array.
        SDL_Color colour = index < palette->ncolors ? palette->colors[index] : SDL_Color{0, 0, 0, 0};
        rgba[0] = colour.r;
        rgba[1] = colour.g;
        rgba[2] = colour.b;
        rgba[3] = keyed && index == key ? 0 : colour.a;
    }
}

static bool convert_row(const SDL_Surface* surface, int y, uint8_t* rgba)
{
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    return SDL_ConvertPixels(surface->w, 1, surface->format->format, row, surface->pitch,
                             SDL_PIXELFORMAT_RGBA32, rgba, surface->w * 4) == 0;
}

static void read_row(const void* context, int y, uint8_t* rgba)
{
    const auto* surface = static_cast<const SDL_Surface*>(context);
    if (is_index8(surface))
        read_index8_row(surface, y, rgba);
    else
        convert_row(surface, y, rgba);  // readable_surface has seen the format convert
}

SDL_Surface* readable_surface(SDL_Surface* picture)
{
    if (is_index8(picture))
        return picture;
    // SDL_ConvertPixels is given a format but no colour key, so a keyed surface goes to the whole
    // conversion below. For the rest, trying row 0 shows whether SDL can convert the format.
    if (!SDL_HasColorKey(picture)) {
        std::vector<uint8_t> row(size_t(picture->w) * 4);
        if (convert_row(picture, 0, row.data()))
            return picture;
    }
    // SDL's conversion of the whole surface turns a colour key into transparency.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed even when the conversion failed, so the caller owns only what is returned.
    SDL_FreeSurface(picture);
    return converted;
}

row_source surface_rows(const SDL_Surface* surface)
{
    return {surface->w, surface->h, surface, read_row};
}
