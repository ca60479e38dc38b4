// PNG through libpng, one row at a time; an interlaced picture pass by
// pass, each pass's pixels where they stand in an otherwise empty row, for
// the area average takes rows in any order and adds what they hold.
#include <png.h>
#include <stdlib.h>
#include <string.h>

#include "tools/mkflag/decoders.h"
#include "tools/mkflag/exif_orientation.h"

// What the read and error callbacks share with the decoder.
struct png_reading {
    picture_input* in;
    bool ran_out;               // the file ended before libpng's read
    char message[200];          // libpng's error
};

static void read_bytes(png_structp png, png_bytep bytes, size_t count)
{
    auto* reading = static_cast<png_reading*>(png_get_io_ptr(png));
    if (read_input(reading->in, bytes, count) < count) {
        reading->ran_out = !reading->in->error;
        png_error(png, "the read failed");
    }
}

static void give_up(png_structp png, png_const_charp message)
{
    auto* reading = static_cast<png_reading*>(png_get_error_ptr(png));
    snprintf(reading->message, sizeof reading->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are not failures: a profile libpng finds odd is still a picture.
static void keep_quiet(png_structp, png_const_charp) {}

// Every picture as 8-bit red, green and blue, with alpha where it has any:
// an alpha channel, or a colour key.
static bool ask_for_rgb(png_structp png, png_infop info)
{
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA)
        || png_get_valid(png, info, PNG_INFO_tRNS);
}

static void hand_on(flag_resampler* out, png_uint_32 y, const uint8_t* row, bool alpha)
{
    if (alpha)
        resample_row(out, y, row);
    else
        resample_rgb_row(out, y, row);
}

static int orientation_of(png_structp png, png_infop info)
{
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &length, &exif) == 0 || !exif)
        return 1;
    return exif_orientation(exif, length);
}

// The rows of pass (0 to 6), spread over a full row of width pixels, the
// pixels of other passes transparent there.
static void read_pass(png_structp png, int pass, png_uint_32 width, png_uint_32 height,
                      uint8_t* pass_row, uint8_t* full_row, flag_resampler* out)
{
    png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0)
        return;  // libpng passes over an empty pass too
    memset(full_row, 0, size_t(width) * 4);
    for (png_uint_32 r = 0; r < rows; ++r) {
        png_read_row(png, pass_row, nullptr);
        for (png_uint_32 c = 0; c < columns; ++c) {
            size_t x = PNG_COL_FROM_PASS_COL(c, pass);
            memcpy(full_row + x * 4, pass_row + size_t(c) * 4, 4);
        }
        resample_row(out, PNG_ROW_FROM_PASS_ROW(r, pass), full_row);
    }
}

static bool read_png(png_structp png, png_infop info, png_reading* reading, flag_resampler* out,
                     char* why, int why_size)
{
    uint8_t* volatile rows = nullptr;  // a pass's row, then a full one; kept across the jump
    volatile png_uint_32 width = 0, height = 0;  // for the message, once known
    if (setjmp(png_jmpbuf(png))) {
        free(rows);
        if (reading->ran_out)
            return say_cut_short(reading->in, why, why_size);
        if (reading->in->error)
            return say_unreadable(reading->in, reading->in->error, why, why_size);
        if (strstr(reading->message, "emory") && width && height)
            return say_out_of_memory(reading->in, width, height, why, why_size);
        return say_damaged(reading->in, reading->message, why, why_size);
    }
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    // Our rows and the resampler's, and libpng's of up to 16-bit RGBA.
    if (!memory_allows(reading->in, width, height, double(width) * 32, why, why_size))
        return false;
    bool alpha = ask_for_rgb(png, info);
    if (interlaced && !alpha)  // the pixels other passes give must be left out
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    alpha = alpha || interlaced;
    png_read_update_info(png, info);
    rows = static_cast<uint8_t*>(malloc(size_t(width) * 4 * (interlaced ? 2 : 1)));
    if (!rows || !start_resample(out, width, height, orientation_of(png, info))) {
        free(rows);
        return say_out_of_memory(reading->in, width, height, why, why_size);
    }
    if (interlaced) {
        for (int pass = 0; pass < 7; ++pass)
            read_pass(png, pass, width, height, rows, rows + size_t(width) * 4, out);
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rows, nullptr);
            hand_on(out, y, rows, alpha);
        }
    }
    png_read_end(png, nullptr);  // to IEND, so that a file cut after the pixels is known
    free(rows);
    return true;
}

bool decode_png(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    png_reading reading = {in, false, ""};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, give_up, keep_quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return say_out_of_memory(in, 0, 0, why, why_size);
    }
    png_set_read_fn(png, &reading, read_bytes);
    // The format allows 2^31 - 1 a side; libpng's default stops at a million.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    // Each chunk's CRC checks its bytes already; zlib's second sum costs a tenth of the time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    bool read = read_png(png, info, &reading, out, why, why_size);
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}
