// TIFF through libtiff, whose RGBA reader knows every photometric model and
// compression: a band of strips or tiles at a time, so that only a band of
// the picture is held, and shown as its Orientation tag says.
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>

#include "tools/mkflag/decoders.h"

constexpr uint32_t least_band = 64;  // rows, where strips are thinner

// What libtiff's callbacks share with the decoder.
struct tiff_reading {
    picture_input* in;
    bool ran_out;       // the file ended before a read libtiff made
    char message[256];  // libtiff's first error
};

static tmsize_t read_bytes(thandle_t handle, void* bytes, tmsize_t count)
{
    auto* reading = static_cast<tiff_reading*>(handle);
    size_t got = read_input(reading->in, bytes, size_t(count));
    if (got < size_t(count) && !reading->in->error)
        reading->ran_out = true;
    return tmsize_t(got);
}

static tmsize_t write_nothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

static toff_t seek(thandle_t handle, toff_t offset, int whence)
{
    FILE* file = static_cast<tiff_reading*>(handle)->in->file;
    if (fseeko(file, off_t(offset), whence) != 0)
        return toff_t(-1);
    return toff_t(ftello(file));
}

static int close_nothing(thandle_t)
{
    return 0;
}

static toff_t size_of(thandle_t handle)
{
    struct stat info;
    FILE* file = static_cast<tiff_reading*>(handle)->in->file;
    return fstat(fileno(file), &info) == 0 ? toff_t(info.st_size) : 0;
}

static int map_nothing(thandle_t, void**, toff_t*)
{
    return 0;
}

static void unmap_nothing(thandle_t, void*, toff_t) {}

static int keep_error(TIFF*, void* user_data, const char*, const char* format, va_list values)
{
    auto* reading = static_cast<tiff_reading*>(user_data);
    if (!reading->message[0])
        vsnprintf(reading->message, sizeof reading->message, format, values);
    return 1;
}

// Warnings about odd tags are not failures.
static int keep_quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

static bool say_failure(const tiff_reading& reading, const char* message, char* why,
                        int why_size)
{
    if (reading.ran_out)
        return say_cut_short(reading.in, why, why_size);
    if (reading.in->error)
        return say_unreadable(reading.in, reading.in->error, why, why_size);
    return say_damaged(reading.in, message[0] ? message : "libtiff cannot read it", why, why_size);
}

// libtiff's packed pixels, alpha premultiplied, as bytes of straight alpha.
static void unpack_row(const uint32_t* packed, uint32_t width, uint8_t* rgba)
{
    for (uint32_t x = 0; x < width; ++x, rgba += 4) {
        uint32_t p = packed[x], alpha = TIFFGetA(p);
        uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
        if (alpha && alpha < 255) {
            r = std::min(255u, (r * 255 + alpha / 2) / alpha);
            g = std::min(255u, (g * 255 + alpha / 2) / alpha);
            b = std::min(255u, (b * 255 + alpha / 2) / alpha);
        }
        rgba[0] = uint8_t(r);
        rgba[1] = uint8_t(g);
        rgba[2] = uint8_t(b);
        rgba[3] = uint8_t(alpha);
    }
}

// The rows of the first picture in the file, band after band.
static bool read_bands(TIFF* tiff, const tiff_reading& reading, flag_resampler* out, char* why,
                       int why_size)
{
    char message[1024] = "";
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 0, message))
        return say_failure(reading, reading.message[0] ? reading.message : message, why,
                           why_size);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    // Rows as stored: the orientation is the resampler's to apply.
    image.orientation = image.req_orientation = ORIENTATION_TOPLEFT;
    uint32_t width = image.width, height = image.height, band = 0;
    if (!TIFFGetField(tiff, TIFFIsTiled(tiff) ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP, &band))
        band = height;
    band = std::max(1u, std::min(height, band < least_band ? (least_band + band - 1) / band * band
                                                           : band));
    // The band twice over, as libtiff decodes it and as it packs it.
    if (!memory_allows(reading.in, width, height, double(width) * (double(band) * 8 + 12), why,
                       why_size)) {
        TIFFRGBAImageEnd(&image);
        return false;
    }
    auto* packed = static_cast<uint32_t*>(malloc(size_t(width) * band * 4));
    auto* row = static_cast<uint8_t*>(malloc(size_t(width) * 4));
    bool read = packed && row && start_resample(out, width, height, orientation);
    if (!read) {
        free(packed);
        free(row);
        TIFFRGBAImageEnd(&image);
        return say_out_of_memory(reading.in, width, height, why, why_size);
    }
    for (uint32_t top = 0; top < height && read; top += band) {
        uint32_t rows = std::min(band, height - top);
        image.row_offset = int(top);
        read = TIFFRGBAImageGet(&image, packed, width, rows);
        for (uint32_t k = 0; k < rows && read; ++k) {
            unpack_row(packed + size_t(k) * width, width, row);
            resample_row(out, top + k, row);
        }
    }
    free(packed);
    free(row);
    TIFFRGBAImageEnd(&image);
    return read || say_failure(reading, reading.message, why, why_size);
}

bool decode_tiff(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    if (!make_input_seekable(in, why, why_size))
        return false;
    tiff_reading reading = {in, false, ""};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return say_out_of_memory(in, 0, 0, why, why_size);
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_error, &reading);
    TIFFOpenOptionsSetWarningHandlerExtR(options, keep_quiet, &reading);
    // "m": read through the calls above, never by mapping the file.
    TIFF* tiff = TIFFClientOpenExt(in->name, "rm", &reading, read_bytes, write_nothing, seek,
                                   close_nothing, size_of, map_nothing, unmap_nothing, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return say_failure(reading, reading.message, why, why_size);
    bool read = read_bands(tiff, reading, out, why, why_size);
    TIFFClose(tiff);
    return read;
}
