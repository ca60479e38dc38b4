// WebP through libwebp. The file is held in memory (libwebp reads it so);
// a still picture is decoded a piece of the file at a time and its rows
// handed on as they come, the pages they lay in given back at once, so
// that only the file and a few rows are ever resident. An animation gives
// its first frame, composed on its canvas.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>

#include "tools/mkflag/decoders.h"
#include "tools/mkflag/exif_orientation.h"

constexpr size_t piece = size_t(1) << 18;  // bytes of the file given to the decoder at a time

static int orientation_of(const WebPDemuxer* demux)
{
    WebPChunkIterator chunk;
    if (!(WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)
        || !WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
        return 1;
    int orientation = exif_orientation(chunk.chunk.bytes, chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

static const char* reason(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "it uses a WebP feature libwebp does not read";
    case VP8_STATUS_INVALID_PARAM:
        return "libwebp cannot decode it";
    default:
        return "its WebP data makes no sense";
    }
}

// The rows from done up to the last the decoder has finished, the pages
// wholly below it given back.
static void hand_on(uint8_t* buffer, int stride, int* done, int finished, size_t* released,
                    flag_resampler* out)
{
    for (; *done < finished; ++*done)
        resample_row(out, *done, buffer + size_t(*done) * size_t(stride));
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t below = size_t(finished) * size_t(stride) / page * page;
    if (below > *released) {
        madvise(buffer + *released, below - *released, MADV_DONTNEED);
        *released = below;
    }
}

static bool decode_still(const WebPData& file, int width, int height, int orientation,
                         picture_input* in, flag_resampler* out, char* why, int why_size)
{
    size_t size = size_t(width) * size_t(height) * 4;
    // Address space only: the pages are made as rows are written.
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED || !start_resample(out, width, height, orientation)) {
        if (mapped != MAP_FAILED)
            munmap(mapped, size);
        return say_out_of_memory(in, width, height, why, why_size);
    }
    auto* buffer = static_cast<uint8_t*>(mapped);
    WebPDecBuffer output;
    WebPInitDecBuffer(&output);
    output.colorspace = MODE_RGBA;
    output.is_external_memory = 1;
    output.u.RGBA = {buffer, width * 4, size};
    WebPIDecoder* decoder = WebPINewDecoder(&output);
    VP8StatusCode status = decoder ? VP8_STATUS_SUSPENDED : VP8_STATUS_OUT_OF_MEMORY;
    int done = 0;
    size_t released = 0;
    for (size_t given = 0; status == VP8_STATUS_SUSPENDED && given < file.size;) {
        given = std::min(file.size, given + piece);
        status = WebPIUpdate(decoder, file.bytes, given);
        int finished = 0;
        if ((status == VP8_STATUS_OK || status == VP8_STATUS_SUSPENDED)
            && WebPIDecGetRGB(decoder, &finished, nullptr, nullptr, nullptr))
            hand_on(buffer, width * 4, &done, finished, &released, out);
    }
    WebPIDelete(decoder);
    munmap(mapped, size);
    if (status == VP8_STATUS_OK)
        return true;
    if (status == VP8_STATUS_SUSPENDED || status == VP8_STATUS_NOT_ENOUGH_DATA)
        return say_cut_short(in, why, why_size);
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        return say_out_of_memory(in, width, height, why, why_size);
    return say_damaged(in, reason(status), why, why_size);
}

static bool decode_first_frame(const WebPData& file, int width, int height, picture_input* in,
                               flag_resampler* out, char* why, int why_size)
{
    // The decoder's canvas and the one before it, each whole.
    if (!memory_allows(in, width, height, double(width) * height * 8, why, why_size))
        return false;
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&file, &options);
    uint8_t* canvas = nullptr;
    int timestamp;
    if (!decoder || !start_resample(out, width, height, 1)) {
        WebPAnimDecoderDelete(decoder);
        return say_out_of_memory(in, width, height, why, why_size);
    }
    bool decoded = WebPAnimDecoderGetNext(decoder, &canvas, &timestamp);
    for (int y = 0; decoded && y < height; ++y)
        resample_row(out, y, canvas + size_t(y) * size_t(width) * 4);
    WebPAnimDecoderDelete(decoder);
    return decoded || say_damaged(in, "its first frame cannot be decoded", why, why_size);
}

static bool decode_file(const WebPData& file, picture_input* in, flag_resampler* out, char* why,
                        int why_size)
{
    WebPDemuxState state;
    WebPDemuxer* demux = WebPDemuxPartial(&file, &state);
    if (!demux && state == WEBP_DEMUX_PARSE_ERROR)
        return say_damaged(in, "its WebP chunks make no sense", why, why_size);
    if (!demux || state != WEBP_DEMUX_DONE) {
        WebPDemuxDelete(demux);
        return say_cut_short(in, why, why_size);
    }
    int width = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    int height = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    bool animated = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG;
    int orientation = orientation_of(demux);
    WebPDemuxDelete(demux);
    if (animated)
        return decode_first_frame(file, width, height, in, out, why, why_size);
    return decode_still(file, width, height, orientation, in, out, why, why_size);
}

bool decode_webp(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    uint8_t* bytes;
    size_t length;
    if (!read_rest_of_input(in, &bytes, &length, why, why_size))
        return false;
    bool decoded = decode_file({bytes, length}, in, out, why, why_size);
    free(bytes);
    return decoded;
}
