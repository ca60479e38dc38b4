/*
 * Tries the format readers in turn until one does not answer probe_unknown, and passes that answer
 * on with the facts it found. The helpers turn stream failures, signatures and sizes into the
 * statuses that those readers return.
 */
#include "tools/mkflag/picture_probe.h"

#include <errno.h>
#include <string.h>
#include <strings.h>

#include "tools/mkflag/probe_formats.h"

struct format_reader {
    picture_format format;
    probe_status (*probe)(byte_stream* stream, picture_facts* facts);
    const char* name;
};

// In the order they are tried; TGA, with no signature, comes last.
static const format_reader readers[] = {
    {format_png, probe_png, "PNG"},   {format_gif, probe_gif, "GIF"},
    {format_jpeg, probe_jpeg, "JPG"}, {format_bmp, probe_bmp, "BMP"},
    {format_tga, probe_tga, "TGA"},
};

static bool named_tga(const char* name)
{
    size_t length = strlen(name);
    // The length test keeps the pointer from going before the name's start.
    return length >= 4 && strcasecmp(name + length - 4, ".tga") == 0;
}

probe_status stream_failure(const byte_stream* stream)
{
    if (!stream->error)
        return probe_cut_short;
    errno = stream->error;
    return probe_failed;
}

probe_status match_signature(byte_stream* stream, const char* signature, int length)
{
    uint8_t start[16];
    // A file too short for the signature is simply not this format; length must not exceed the 16
    // bytes of start.
    if (!read_bytes(stream, start, length))
        return stream->error ? stream_failure(stream) : probe_unknown;
    return memcmp(start, signature, size_t(length)) == 0 ? probe_ok : probe_unknown;
}

probe_status size_status(int64_t width, int64_t height)
{
    if (width == 0 || height == 0)
        return probe_no_pixels;
    // The sides are tested first, so the product is at most 2^28 and cannot overflow. 16384 by
    // 1024 just fits; 16384 by 1025 does not.
    if (width > max_picture_side || height > max_picture_side
        || width * height > max_picture_pixels)
        return probe_too_large;
    return probe_ok;
}

probe_status probe_picture(FILE* file, const char* name, picture_facts* facts)
{
    byte_stream stream;
    if (!open_byte_stream(&stream, file))
        return probe_failed;
    for (const format_reader& reader : readers) {
        // Leaving the loop skips no other format, because TGA is last.
        if (reader.format == format_tga && !named_tga(name))
            break;
        // The reader before has moved the stream.
        if (!seek_to(&stream, 0))
            return stream_failure(&stream);
        *facts = {reader.format, 0, 0, 1, 0};
        probe_status status = reader.probe(&stream, facts);
        if (status != probe_unknown)
            return status;
    }
    return probe_unknown;
}

const char* format_name(picture_format format)
{
    for (const format_reader& reader : readers) {
        if (reader.format == format)
            return reader.name;
    }
    return "";
}
