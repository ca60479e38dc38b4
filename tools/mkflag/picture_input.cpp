/*
 * Opens a picture's descriptor, wraps it in a vips source and words the refusals. For streamed
 * input, PNG and JPEG the source calls back: read_for_vips asks read_framed, which picks out the
 * picture's bytes and gets its own from read_input; other regular files vips reads straight from
 * the descriptor. A callback can only return -1, so read_input leaves the cause in error or
 * too_long, and say_unreadable turns it into words later. The say functions return false, so that
 * a caller can refuse in one statement.
 */
#include "tools/mkflag/picture_input.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tools/common/output_path.h"
#include "tools/common/tool.h"

static bool say(char* why, int why_size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Each refusal writes why and gives false.
static bool say(char* why, int why_size, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    vsnprintf(why, size_t(why_size), format, values);
    va_end(values);
    return false;
}

int64_t read_input(picture_input* in, void* bytes, int64_t length)
{
    uint64_t bound = in->streamed ? stream_bound : UINT64_MAX;
    // While the format is being found, the stream seems to end here rather than fail, and too_long
    // stays unset. The test comes before the read and does not shorten it, so the last block may
    // run past sniff_bound.
    if (in->streamed && in->sniffing && in->taken >= sniff_bound)
        return 0;
    if (in->taken >= bound) {
        in->too_long = true;
        return -1;
    }
    // Never asks past the bound: with 100 bytes left to it and 65536 wanted, 100 are asked for,
    // and the call after that sets too_long. An input not streamed gets its full length.
    size_t count = size_t(std::min<uint64_t>(uint64_t(length), bound - in->taken));
    ssize_t got;
    // A signal may interrupt the read before any byte has come; that is no failure, so it is tried
    // again.
    do
        got = read(in->descriptor, bytes, count);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        in->error = errno;
        return -1;
    }
    in->taken += uint64_t(got);
    return got;
}

static gint64 read_for_vips(VipsSourceCustom*, void* bytes, gint64 length, void* data)
{
    return read_framed(static_cast<picture_input*>(data), static_cast<uint8_t*>(bytes), length);
}

// Whether a file's first bytes are a PNG's or a JPEG's, whose chunks or
// segments are read one by one.
static bool framed_format(int descriptor)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t jpeg[3] = {0xFF, 0xD8, 0xFF};
    uint8_t head[8];
    // pread leaves the file's position alone, so the source still starts at the first byte. A
    // failed read matches neither signature and the file goes to vips directly.
    ssize_t got = pread(descriptor, head, 8, 0);
    return (got == 8 && memcmp(head, png, 8) == 0) || (got >= 3 && memcmp(head, jpeg, 3) == 0);
}

// What the input is, once open: no folder, no terminal, and not empty.
static bool usable(picture_input* in, char* why, int why_size)
{
    struct stat info;
    if (fstat(in->descriptor, &info) != 0)
        return say(why, why_size, "cannot read %s: %s", in->name, strerror(errno));
    // Opening a folder for reading succeeds, so it has to be caught here.
    if (S_ISDIR(info.st_mode))
        return say(why, why_size, "cannot read %s: %s", in->name, strerror(EISDIR));
    if (isatty(in->descriptor))
        return say(why, why_size, "cannot read %s: it is a terminal; name a picture, or pipe one"
                   " in", in->name);
    // Standard input redirected from a file may stand anywhere in it, and
    // is read from there.
    in->streamed = !S_ISREG(info.st_mode) || in->descriptor == STDIN_FILENO;
    if (in->streamed || framed_format(in->descriptor)) {
        VipsSourceCustom* custom = vips_source_custom_new();
        // The source keeps the pointer in, so the picture_input must stay where it is for as long
        // as the source is read.
        g_signal_connect(custom, "read", G_CALLBACK(read_for_vips), in);
        in->source = VIPS_SOURCE(custom);
    } else {
        in->source = vips_source_new_from_descriptor(in->descriptor);
    }
    if (!in->source)
        return say(why, why_size, "cannot read %s: %s", in->name, vips_error_buffer());
    unsigned char* head;
    // Asking for one byte forces the first read, so that an unreadable or empty input is told of
    // now and not in the middle of decoding. The source keeps what it sniffed and gives it again
    // to the loader.
    gint64 got = vips_source_sniff_at_most(in->source, &head, 1);
    if (got < 0 || in->error)
        return say_unreadable(in, why, why_size);
    if (got == 0)
        return say(why, why_size, "%s is empty", in->name);
    return true;
}

bool open_picture_input(picture_input* in, const char* path, char* why, int why_size)
{
    *in = {};
    in->name = input_name(path);
    if (names_standard_stream(path)) {
        in->descriptor = STDIN_FILENO;
    } else {
        in->descriptor = open(path, O_RDONLY | O_CLOEXEC);
        if (in->descriptor < 0)
            return say(why, why_size, "cannot read %s: %s", path, strerror(errno));
    }
    if (!usable(in, why, why_size)) {
        close_picture_input(in);
        return false;
    }
    return true;
}

void close_picture_input(picture_input* in)
{
    // The source goes first, as it reads through the descriptor. Standard input is left open, and
    // the fields are reset so that a second call does nothing.
    if (in->source)
        g_object_unref(in->source);
    in->source = nullptr;
    if (in->descriptor > STDIN_FILENO)
        close(in->descriptor);
    in->descriptor = -1;
}

bool say_cut_short(const picture_input* in, char* why, int why_size)
{
    return say(why, why_size, "%s is cut short: the picture in it is not whole", in->name);
}

bool say_damaged(const picture_input* in, const char* reason, char* why, int why_size)
{
    return say(why, why_size, "%s is damaged: %s", in->name, reason);
}

bool say_unreadable(const picture_input* in, char* why, int why_size)
{
    if (in->too_long)
        return say(why, why_size, "cannot read %s: it goes on past %llu MiB, more than a picture"
                   " read as it comes may take; name its file instead", in->name,
                   (unsigned long long)(stream_bound >> 20));
    // Where vips read the file itself no errno was recorded, and the message falls back on EIO.
    return say(why, why_size, "cannot read %s: %s", in->name,
               strerror(in->error ? in->error : EIO));
}

bool say_out_of_memory(const char* name, int64_t width, int64_t height, char* why, int why_size)
{
    // A side of 0 or less stands for a size not known.
    if (width <= 0 || height <= 0)
        return say(why, why_size, "not enough memory to read %s", name);
    return say(why, why_size, "not enough memory to read %s (%lld×%lld)", name, (long long)width,
               (long long)height);
}

bool say_no_pixels(const picture_input* in, int64_t width, int64_t height, char* why,
                   int why_size)
{
    return say(why, why_size, "%s has no pixels: it is %lld×%lld", in->name, (long long)width,
               (long long)height);
}

bool say_not_a_picture(const picture_input* in, char* why, int why_size)
{
    return say(why, why_size, "%s is not a picture in a format flagwave-mkflag reads (PNG, JPEG,"
               " GIF, WebP, HEIF, AVIF, TIFF, BMP, TGA, SVG, ...)", in->name);
}
