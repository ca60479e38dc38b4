#include "tools/common/png_file.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>


static void png_failed(png_structp png, png_const_charp message)
{
    auto* why = static_cast<char*>(png_get_error_ptr(png));
    snprintf(why, 256, "%s", message);
    png_longjmp(png, 1);
}

// Rows of palette indices when there is a palette, of RGBA bytes when not.
static bool encode(FILE* stream, const uint8_t* pixels, int width, int height,
                   const uint32_t* palette, char* message)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, png_failed, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, stream);
    int colour_type = palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_color colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i].red = png_byte(palette[i] >> 16);
            colours[i].green = png_byte(palette[i] >> 8);
            colours[i].blue = png_byte(palette[i]);
        }
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    size_t row_bytes = size_t(width) * (palette ? 1 : 4);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + size_t(y) * row_bytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

static bool prepare_png(atomic_file* out, const char* path, const uint8_t* pixels, int width,
                        int height, const uint32_t* palette, bool replace, char* why,
                        int why_size)
{
    if (!open_atomic(out, path, replace)) {
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    char message[256] = "";
    errno = 0;
    if (!encode(out->stream, pixels, width, height, palette, message)) {
        int error = errno;
        abandon_atomic(out);
        snprintf(why, size_t(why_size), "%s", error ? strerror(error) : message);
        return false;
    }
    if (!finish_atomic(out)) {
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    return true;
}

static bool write_png(const char* path, const uint8_t* pixels, int width, int height,
                      const uint32_t* palette, char* why, int why_size, bool replace)
{
    atomic_file out;
    if (!prepare_png(&out, path, pixels, width, height, palette, replace, why, why_size))
        return false;
    if (!commit_atomic(&out)) {
        snprintf(why, size_t(why_size), "%s", strerror(errno));
        return false;
    }
    return true;
}

bool prepare_indexed_png(atomic_file* out, const char* path, const uint8_t* pixels, int width,
                         int height, const uint32_t palette[256], bool replace, char* why,
                         int why_size)
{
    return prepare_png(out, path, pixels, width, height, palette, replace, why, why_size);
}

bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height,
                       const uint32_t palette[256], char* why, int why_size, bool replace)
{
    return write_png(path, pixels, width, height, palette, why, why_size, replace);
}

bool write_rgba_png(const char* path, const uint8_t* rgba, int width, int height, char* why,
                    int why_size)
{
    return write_png(path, rgba, width, height, nullptr, why, why_size, true);
}
