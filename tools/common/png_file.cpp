/*
 * Writes 8-bit PNG pictures through libpng's simplified API. Both public writers pack their
 * arguments into a png_picture for write_png, which gives it to prepare_output along with
 * encode_png as the encoder, and then has commit_atomic put the file in place.
 */
#include "tools/common/png_file.h"

#include <errno.h>
#include <png.h>
#include <string.h>

#include "tools/common/atomic_file.h"

bool encode_png(FILE* stream, const void* what, char* why, int why_size)
{
    const auto* picture = static_cast<const png_picture*>(what);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture->width);
    image.height = png_uint_32(picture->height);
    // A null palette is what selects RGBA; otherwise each pixel is one byte indexing 256 colours.
    image.format = picture->palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGBA;
    image.colormap_entries = picture->palette ? 256 : 0;
    // The first 0 asks for no conversion to 8 bits; the second, the row stride, means rows packed
    // without gaps.
    if (png_image_write_to_stdio(&image, stream, 0, picture->pixels, 0, picture->palette))
        return true;
    snprintf(why, size_t(why_size), "%s", image.message);
    return false;
}

static bool write_png(const char* path, const png_picture& picture, char* why, int why_size)
{
    atomic_file out;
    if (!prepare_output(&out, path, true, encode_png, &picture, why, why_size))
        return false;
    if (!commit_atomic(&out)) {
        // commit_atomic leaves its reason in errno, so it is put into words here.
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    return true;
}

bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height,
                       const uint8_t palette[256 * 3], char* why, int why_size)
{
    return write_png(path, {pixels, width, height, palette}, why, why_size);
}

bool write_rgba_png(const char* path, const uint8_t* rgba, int width, int height, char* why,
                    int why_size)
{
    return write_png(path, {rgba, width, height, nullptr}, why, why_size);
}
