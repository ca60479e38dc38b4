/*
 * Encodes a picture with libpng into a scratch file through prepare_output, then has commit_atomic
 * rename it into place.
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
    image.format = picture->palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGBA;
    image.colormap_entries = picture->palette ? 256 : 0;
    // A row stride of 0 means rows packed without gaps: at width 320, 320 bytes for indices or
    // 1280 for RGBA.
    if (png_image_write_to_stdio(&image, stream, 0, picture->pixels, 0, picture->palette))
        return true;
    snprintf(why, size_t(why_size), "%s", image.message);
    return false;
}

bool write_png(const char* path, const png_picture& picture, char* why, int why_size)
{
    atomic_file out;
    if (!prepare_output(&out, path, true, encode_png, &picture, why, why_size))
        return false;
    // prepare_output fills why itself, but commit_atomic reports only through errno.
    if (!commit_atomic(&out)) {
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    return true;
}
