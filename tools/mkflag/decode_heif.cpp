// HEIF and AVIF through libheif, which decodes the primary picture whole
// (its tiles come out into one picture) and turns it as the file's own
// rotation and mirroring say; its Exif orientation, which those replace,
// is not applied again.
#include <libheif/heif.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "tools/mkflag/decoders.h"

// What libheif's reader shares with the decoder.
struct heif_reading {
    picture_input* in;
    bool ran_out;  // the file ended before what libheif wanted of it
};

static int64_t position(void* user_data)
{
    return int64_t(ftello(static_cast<heif_reading*>(user_data)->in->file));
}

static int read_bytes(void* bytes, size_t count, void* user_data)
{
    auto* reading = static_cast<heif_reading*>(user_data);
    if (read_input(reading->in, bytes, count) == count)
        return 0;
    reading->ran_out = !reading->in->error;
    return 1;
}

static int seek(int64_t to, void* user_data)
{
    return fseeko(static_cast<heif_reading*>(user_data)->in->file, off_t(to), SEEK_SET);
}

// libheif asks for the file to reach the end of a box before it reads it,
// and for a box past the last, at the end, to know there is none.
static heif_reader_grow_status wait_for_size(int64_t size, void* user_data)
{
    struct stat info;
    auto* reading = static_cast<heif_reading*>(user_data);
    if (fstat(fileno(reading->in->file), &info) == 0 && info.st_size >= size)
        return heif_reader_grow_status_size_reached;
    if (ftello(reading->in->file) < info.st_size)
        reading->ran_out = true;
    return heif_reader_grow_status_size_beyond_eof;
}

static bool say_failure(const heif_reading& reading, const heif_error& error, int64_t width,
                        int64_t height, char* why, int why_size)
{
    if (reading.ran_out || error.subcode == heif_suberror_End_of_data)
        return say_cut_short(reading.in, why, why_size);
    if (reading.in->error)
        return say_unreadable(reading.in, reading.in->error, why, why_size);
    if (error.code == heif_error_Memory_allocation_error)
        return say_out_of_memory(reading.in, width, height, why, why_size);
    return say_damaged(reading.in, error.message, why, why_size);
}

static void hand_on(const heif_image* image, bool alpha, flag_resampler* out, uint8_t* row)
{
    int width = heif_image_get_width(image, heif_channel_interleaved);
    int height = heif_image_get_height(image, heif_channel_interleaved);
    int stride;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixels = plane + size_t(y) * size_t(stride);
        if (!alpha) {
            for (int x = 0; x < width; ++x) {
                memcpy(row + size_t(x) * 4, pixels + size_t(x) * 3, 3);
                row[size_t(x) * 4 + 3] = 255;
            }
        }
        resample_row(out, y, alpha ? pixels : row);
    }
}

static bool decode_primary(heif_context* context, heif_reading* reading, flag_resampler* out,
                           char* why, int why_size)
{
    heif_image_handle* handle = nullptr;
    heif_error error = heif_context_get_primary_image_handle(context, &handle);
    if (error.code != heif_error_Ok)
        return say_failure(*reading, error, 0, 0, why, why_size);
    int64_t width = heif_image_handle_get_width(handle);
    int64_t height = heif_image_handle_get_height(handle);
    bool alpha = heif_image_handle_has_alpha_channel(handle);
    // The decoded planes, and the same pixels interleaved.
    if (!memory_allows(reading->in, width, height, double(width) * double(height) * 6, why,
                       why_size)) {
        heif_image_handle_release(handle);
        return false;
    }
    heif_image* image = nullptr;
    error = heif_decode_image(handle, &image, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                              nullptr);
    heif_image_handle_release(handle);
    if (error.code != heif_error_Ok)
        return say_failure(*reading, error, width, height, why, why_size);
    // As shown, turned already: its size may be the handle's the other way round.
    width = heif_image_get_width(image, heif_channel_interleaved);
    height = heif_image_get_height(image, heif_channel_interleaved);
    auto* row = static_cast<uint8_t*>(malloc(size_t(width) * 4));
    bool started = row && start_resample(out, width, height, 1);
    if (started)
        hand_on(image, alpha, out, row);
    free(row);
    heif_image_release(image);
    return started || say_out_of_memory(reading->in, width, height, why, why_size);
}

bool decode_heif(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    if (!make_input_seekable(in, why, why_size))
        return false;
    heif_reading reading = {in, false};
    heif_reader reader = {1, position, read_bytes, seek, wait_for_size};
    heif_context* context = heif_context_alloc();
    if (!context)
        return say_out_of_memory(in, 0, 0, why, why_size);
    heif_error error = heif_context_read_from_reader(context, &reader, &reading, nullptr);
    bool decoded = error.code == heif_error_Ok
                     ? decode_primary(context, &reading, out, why, why_size)
                     : say_failure(reading, error, 0, 0, why, why_size);
    heif_context_free(context);
    return decoded;
}

bool looks_like_heif(const uint8_t* head, size_t length)
{
    heif_filetype_result result = heif_check_filetype(head, int(length));
    return result == heif_filetype_yes_supported || result == heif_filetype_yes_unsupported;
}
