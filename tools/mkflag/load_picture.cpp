/*
 * Opens a picture file, vets it, picks a decoder and checks the size of what comes out.
 * load_picture passes the stream through opened_file and then probed, which fills the facts, and
 * rewinds it for the decoder. decode chooses between giflib, libjpeg and SDL_image by those facts,
 * and checked_size compares the result with them. Before decoding, load_picture closes the stream
 * on failure; from then on decode and decode_with_sdl own it.
 */
#include "tools/mkflag/load_picture.h"

#include <SDL_image.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "tools/mkflag/decode_failure.h"
#include "tools/mkflag/load_cmyk_jpeg.h"
#include "tools/mkflag/load_gif.h"

// The questions are put to the open stream, not to the path, so the file checked is the file read
// even if the name is moved meanwhile. fopen for reading can succeed on a directory, hence the
// separate test.
static bool opened_file(FILE* file, const char* path, char* why, int why_size)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0) {
        snprintf(why, size_t(why_size), "cannot read %s: %s", path, strerror(errno));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        snprintf(why, size_t(why_size), "cannot read %s: %s", path, strerror(EISDIR));
        return false;
    }
    // Pipes and devices are refused because load_picture has to seek back to the start after
    // probing.
    if (!S_ISREG(info.st_mode)) {
        snprintf(why, size_t(why_size), "cannot read %s: it is not a regular file", path);
        return false;
    }
    if (info.st_size == 0) {
        snprintf(why, size_t(why_size), "%s is empty", path);
        return false;
    }
    return true;
}

static bool probed(FILE* file, const char* path, picture_facts* facts, char* why, int why_size)
{
    // The path is put in as the first value, so each format must begin its conversions with a %s
    // for it. The false it returns lets each case report and fail in one statement.
    auto say = [&](const char* format, auto... values) {
        snprintf(why, size_t(why_size), format, path, values...);
        return false;
    };
    switch (probe_picture(file, path, facts)) {
    case probe_ok:
        return true;
    case probe_unknown:
        return say("%s is not a PNG, JPEG, GIF, BMP or TGA picture");
    case probe_cut_short:
        return say("%s is cut short: the picture in it is not whole");
    case probe_damaged:
        return say("%s is damaged: its %s headers make no sense", format_name(facts->format));
    case probe_too_large:
        return say("%s is too large: %lld×%lld pixels, and the most taken is %lld on a side"
                   " and %lld in all",
                   (long long)facts->width, (long long)facts->height,
                   (long long)max_picture_side, (long long)max_picture_pixels);
    case probe_no_pixels:
        return say("%s has no pixels: it is %lld×%lld", (long long)facts->width,
                   (long long)facts->height);
    case probe_failed:
        return say("cannot read %s: %s", strerror(errno));
    }
    // This is reached only by a result outside the cases above; why is then still empty, and
    // load_picture fills it.
    return false;
}

// The decoded picture, if it is the size its fields said.
static SDL_Surface* checked_size(SDL_Surface* picture, const picture_facts& facts, const char* path,
                                 char* why, int why_size)
{
    // A null passes straight through with the decoder's reason untouched, which lets load_picture
    // nest the two calls.
    if (!picture)
        return nullptr;
    if (picture->w != facts.width || picture->h != facts.height) {
        snprintf(why, size_t(why_size), "%s is damaged: its headers say %lld×%lld, its data %d×%d",
                 path, (long long)facts.width, (long long)facts.height, picture->w, picture->h);
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
}

// Decoded as the format its fields showed, so that the size checked is the
// size decoded. The file is closed.
static SDL_Surface* decode_with_sdl(FILE* file, const char* path, const picture_facts& facts,
                                    char* why, int why_size)
{
    SDL_RWops* source = SDL_RWFromFP(file, SDL_TRUE);  // which closes the file with it
    if (!source) {
        snprintf(why, size_t(why_size), "cannot read %s: %s", path, SDL_GetError());
        // Without an SDL_RWops nothing else owns the stream, so it is closed here.
        fclose(file);
        return nullptr;
    }
    // The 1 has SDL_image free source whether or not decoding succeeds, and the file is closed
    // with it, so there is no cleanup on either path.
    SDL_Surface* picture = IMG_LoadTyped_RW(source, 1, format_name(facts.format));
    if (!picture && sdl_out_of_memory())
        say_out_of_memory(path, facts.width, facts.height, why, why_size);
    else if (!picture)
        snprintf(why, size_t(why_size), "%s is damaged: %s", path, SDL_GetError());
    return picture;
}

static SDL_Surface* decode(FILE* file, const char* path, const picture_facts& facts, char* why,
                           int why_size)
{
    SDL_Surface* picture;
    // load_gif and load_cmyk_jpeg leave the file open and meet at the fclose below.
    // decode_with_sdl has closed it already, so its branch returns at once; falling through would
    // close it twice.
    if (facts.format == format_gif)
        picture = load_gif(file, path, facts, why, why_size);
    else if (facts.format == format_jpeg && facts.components == 4)
        picture = load_cmyk_jpeg(file, path, facts, why, why_size);
    else
        return decode_with_sdl(file, path, facts, why, why_size);
    fclose(file);
    return picture;
}

SDL_Surface* load_picture(const char* path, picture_facts* facts, char* why, int why_size)
{
    *why = '\0';
    FILE* file = fopen(path, "rb");
    if (!file) {
        snprintf(why, size_t(why_size), "cannot read %s: %s", path, strerror(errno));
        return nullptr;
    }
    // The order matters: only a regular, non-empty file is probed, and the seek undoes the reading
    // that the probe did. The first failure stops the chain.
    if (!opened_file(file, path, why, why_size) || !probed(file, path, facts, why, why_size)
        || fseek(file, 0, SEEK_SET) != 0) {
        // A reason already given is kept; an empty why is what a failed fseek leaves, with the
        // cause in errno.
        if (!*why)
            snprintf(why, size_t(why_size), "cannot read %s: %s", path, strerror(errno));
        fclose(file);
        return nullptr;
    }
    return checked_size(decode(file, path, *facts, why, why_size), *facts, path, why, why_size);
}
