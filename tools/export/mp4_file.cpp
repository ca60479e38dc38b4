#include "tools/export/mp4_file.h"

#include <errno.h>
#include <string.h>

#include <new>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "vga/back_buffer.h"
#include "vga/display/viewport.h"

// x264's slowest search and its tuning for flat areas with sharp edges.
// At this constant quality, with the colour quantised finer than x264
// would (its errors count twice over in red and blue), the middle of every
// flag pixel's block stays within 5 levels of the frame.
static const char encoder_preset[] = "veryslow";
static const char encoder_tune[] = "animation";
static const char encoder_quality[] = "2";
// Every frame is the one a cycle before it: each may look that far back,
// which B-frames cannot, and once the first cycle is made the rest costs
// little. A key frame would make a cycle anew; the first is enough, since
// the clip is short. A look-ahead of a cycle holds fewer frames in memory
// than the preset's 60, for the same size.
static const char encoder_references[] =
    "bframes=0:ref=%d:keyint=infinite:chroma-qp-offset=-8:rc-lookahead=12";
// A fixed count, so that a video comes out the same on any machine.
static const char encoder_threads[] = "4";

constexpr int io_buffer_size = 1 << 16;

// The file being made, and where the muxer writes or reads in it next: the
// writer and the reader of the same bytes each have a place of their own.
struct memory_file {
    std::vector<uint8_t>* bytes;
    int64_t at;
};

static int write_to_memory(void* opaque, uint8_t* data, int size)
{
    auto* file = static_cast<memory_file*>(opaque);
    size_t end = size_t(file->at) + size_t(size);
    try {
        if (end > file->bytes->size())
            file->bytes->resize(end);
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    memcpy(file->bytes->data() + file->at, data, size_t(size));
    file->at = int64_t(end);
    return size;
}

static int read_from_memory(void* opaque, uint8_t* data, int size)
{
    auto* file = static_cast<memory_file*>(opaque);
    int64_t left = int64_t(file->bytes->size()) - file->at;
    if (left <= 0)
        return AVERROR_EOF;
    int taken = left < size ? int(left) : size;
    memcpy(data, file->bytes->data() + file->at, size_t(taken));
    file->at += taken;
    return taken;
}

static int64_t seek_in_memory(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<memory_file*>(opaque);
    int64_t size = int64_t(file->bytes->size());
    if (whence == AVSEEK_SIZE)
        return size;
    int64_t from = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? file->at
                 : (whence & ~AVSEEK_FORCE) == SEEK_END ? size : 0;
    if (from + offset < 0)
        return AVERROR(EINVAL);
    file->at = from + offset;
    return file->at;
}

// An I/O context over a memory file; null if there is no memory for it.
static AVIOContext* memory_io(memory_file* file, bool writing)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(io_buffer_size));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, io_buffer_size, writing, file,
                                                  writing ? nullptr : read_from_memory,
                                                  writing ? write_to_memory : nullptr,
                                                  seek_in_memory)
                             : nullptr;
    if (!io)
        av_free(buffer);
    return io;
}

static void free_memory_io(AVIOContext** io)
{
    if (*io)
        av_freep(&(*io)->buffer);
    avio_context_free(io);
}

// The muxer reads back what it wrote to move the index before the
// pictures; "opening" its file again is reading the same memory.
static int reopen_in_memory(AVFormatContext* format, AVIOContext** io, const char*, int flags,
                            AVDictionary**)
{
    if (flags & AVIO_FLAG_WRITE)
        return AVERROR(EPERM);
    auto* reader = new memory_file{static_cast<memory_file*>(format->opaque)->bytes, 0};
    *io = memory_io(reader, false);
    if (!*io) {
        delete reader;
        return AVERROR(ENOMEM);
    }
    return 0;
}

static int close_reopened(AVFormatContext*, AVIOContext* io)
{
    delete static_cast<memory_file*>(io->opaque);
    free_memory_io(&io);
    return 0;
}

int cycles_of(const video& clip)
{
    long frames = long(clip.seconds) * clip.fps;
    return int((frames + clip.count - 1) / clip.count);
}

// Frame k at the video's size in red, green and blue bytes: each pixel
// scale wide and, on the 4:3 picture, 1.2 * scale high, as nearest-
// neighbour scaling takes the rows.
static void stretch_frame(const video& clip, int k, uint8_t* rgb)
{
    int width = screen_width * clip.scale, height = screen_height * 6 / 5 * clip.scale;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row =
            clip.frames[k] + nearest_source_pixel(y, height, screen_height) * screen_width;
        for (int x = 0; x < width; ++x)
            memcpy(rgb + (size_t(y) * size_t(width) + size_t(x)) * 3,
                   clip.palette + row[x / clip.scale] * 3, 3);
    }
}

static void say_av_error(int error, const char* doing, char* why, int why_size)
{
    char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(error, text, sizeof text);
    snprintf(why, size_t(why_size), "%s: %s", doing, text);
}

// What one encode holds, freed together.
struct mp4_encode {
    std::vector<uint8_t> bytes;
    memory_file file = {&bytes, 0};
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* convert = nullptr;
    std::vector<AVFrame*> pictures;  // the cycle's frames in the encoder's colours
    AVPacket* packet = nullptr;

    ~mp4_encode()
    {
        av_packet_free(&packet);
        for (AVFrame*& picture : pictures)
            av_frame_free(&picture);
        sws_freeContext(convert);
        avcodec_free_context(&codec);
        if (format)
            free_memory_io(&format->pb);
        avformat_free_context(format);
    }
};

// The cycle's frames converted once, the pictures the video repeats: in
// studio-range BT.709, what players take a picture of this size to be in,
// with the colour of each pair of pixels taken from the pair, not blurred.
static int convert_frames(mp4_encode& encode, const video& clip)
{
    int width = encode.codec->width, height = encode.codec->height;
    encode.convert = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height,
                                    AV_PIX_FMT_YUV420P, SWS_POINT | SWS_ACCURATE_RND, nullptr,
                                    nullptr, nullptr);
    if (!encode.convert)
        return AVERROR(ENOMEM);
    sws_setColorspaceDetails(encode.convert, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int k = 0; k < clip.count; ++k) {
        AVFrame* picture = av_frame_alloc();
        if (!picture)
            return AVERROR(ENOMEM);
        encode.pictures.push_back(picture);
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        int error = av_frame_get_buffer(picture, 0);
        if (error < 0)
            return error;
        stretch_frame(clip, k, rgb.data());
        const uint8_t* from[1] = {rgb.data()};
        int from_pitch[1] = {width * 3};
        sws_scale(encode.convert, from, from_pitch, 0, height, picture->data, picture->linesize);
    }
    return 0;
}

static int open_encoder(mp4_encode& encode, const video& clip, char* why, int why_size)
{
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) {
        snprintf(why, size_t(why_size), "this FFmpeg has no H.264 encoder (libx264)");
        return AVERROR_ENCODER_NOT_FOUND;
    }
    AVCodecContext* codec = encode.codec = avcodec_alloc_context3(h264);
    if (!codec)
        return AVERROR(ENOMEM);
    codec->width = screen_width * clip.scale;
    codec->height = screen_height * 6 / 5 * clip.scale;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->sample_aspect_ratio = {1, 1};
    codec->time_base = {1, clip.fps};
    codec->framerate = {clip.fps, 1};
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    if (encode.format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "preset", encoder_preset, 0);
    av_dict_set(&settings, "tune", encoder_tune, 0);
    av_dict_set(&settings, "crf", encoder_quality, 0);
    av_dict_set(&settings, "profile", "high", 0);
    av_dict_set(&settings, "threads", encoder_threads, 0);
    char references[160];
    snprintf(references, sizeof references, encoder_references, clip.count);
    av_dict_set(&settings, "x264-params", references, 0);
    int error = avcodec_open2(codec, h264, &settings);
    av_dict_free(&settings);
    return error;
}

// The muxer's file in memory, its index to go first; the one stream.
static int open_muxer(mp4_encode& encode)
{
    int error = avformat_alloc_output_context2(&encode.format, nullptr, "mp4", nullptr);
    if (error < 0)
        return error;
    AVFormatContext* format = encode.format;
    format->opaque = &encode.file;
    format->io_open = reopen_in_memory;
    format->io_close2 = close_reopened;
    format->flags |= AVFMT_FLAG_BITEXACT;  // nothing of the build or the time in the file
    format->pb = memory_io(&encode.file, true);
    return format->pb ? 0 : AVERROR(ENOMEM);
}

static int write_header(mp4_encode& encode)
{
    AVStream* stream = avformat_new_stream(encode.format, nullptr);
    if (!stream)
        return AVERROR(ENOMEM);
    stream->time_base = encode.codec->time_base;
    stream->avg_frame_rate = encode.codec->framerate;
    stream->sample_aspect_ratio = encode.codec->sample_aspect_ratio;
    int error = avcodec_parameters_from_context(stream->codecpar, encode.codec);
    if (error < 0)
        return error;
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "movflags", "+faststart", 0);
    error = avformat_write_header(encode.format, &settings);
    av_dict_free(&settings);
    return error;
}

// Whatever packets the encoder has ready, into the file.
static int mux_ready_packets(mp4_encode& encode)
{
    AVStream* stream = encode.format->streams[0];
    for (;;) {
        int error = avcodec_receive_packet(encode.codec, encode.packet);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return 0;
        if (error < 0)
            return error;
        av_packet_rescale_ts(encode.packet, encode.codec->time_base, stream->time_base);
        encode.packet->stream_index = 0;
        error = av_interleaved_write_frame(encode.format, encode.packet);
        if (error < 0)
            return error;
    }
}

static int encode_frames(mp4_encode& encode, const video& clip)
{
    encode.packet = av_packet_alloc();
    if (!encode.packet)
        return AVERROR(ENOMEM);
    long frames = long(cycles_of(clip)) * clip.count;
    for (long n = 0; n < frames; ++n) {
        AVFrame* next = av_frame_clone(encode.pictures[size_t(n % clip.count)]);
        if (!next)
            return AVERROR(ENOMEM);
        next->pts = n;
        int error = avcodec_send_frame(encode.codec, next);
        av_frame_free(&next);
        if (error < 0 || (error = mux_ready_packets(encode)) < 0)
            return error;
    }
    int error = avcodec_send_frame(encode.codec, nullptr);
    if (error < 0 || (error = mux_ready_packets(encode)) < 0)
        return error;
    return av_write_trailer(encode.format);
}

bool encode_mp4(FILE* stream, const void* what, char* why, int why_size)
{
    const auto& clip = *static_cast<const video*>(what);
    av_log_set_level(AV_LOG_QUIET);  // every failure is said in why
    mp4_encode encode;
    int error = open_muxer(encode);
    if (error < 0) {
        say_av_error(error, "cannot start the MP4", why, why_size);
        return false;
    }
    why[0] = '\0';
    if ((error = open_encoder(encode, clip, why, why_size)) < 0) {
        if (!why[0])
            say_av_error(error, "cannot start the H.264 encoder", why, why_size);
        return false;
    }
    if ((error = convert_frames(encode, clip)) < 0 || (error = write_header(encode)) < 0
        || (error = encode_frames(encode, clip)) < 0) {
        say_av_error(error, "cannot encode the video", why, why_size);
        return false;
    }
    avio_flush(encode.format->pb);
    const std::vector<uint8_t>& bytes = encode.bytes;
    if (fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size())
        return true;
    snprintf(why, size_t(why_size), "%s", strerror(errno));
    return false;
}
