// PNG: the size is in the IHDR chunk, which must come first. The chunks
// are walked to IEND by their lengths, so a cut file is known as such.
#include "tools/mkflag/probe_formats.h"

#include <string.h>

constexpr int64_t max_chunk_length = 0x7FFFFFFF;  // the format allows no more

probe_status probe_png(byte_stream* stream, picture_facts* facts)
{
    probe_status status = match_signature(stream, "\x89PNG\r\n\x1a\n", 8);
    if (status != probe_ok)
        return status;
    uint8_t header[8 + 13];
    if (!read_bytes(stream, header, sizeof header))
        return stream_failure(stream);
    if (get_be32(header) != 13 || memcmp(header + 4, "IHDR", 4) != 0)
        return probe_damaged;
    facts->width = get_be32(header + 8);
    facts->height = get_be32(header + 12);
    status = size_status(facts->width, facts->height);
    if (status != probe_ok)
        return status;

    if (!skip_bytes(stream, 4))  // the IHDR checksum
        return stream_failure(stream);
    for (;;) {
        uint8_t chunk[8];
        if (!read_bytes(stream, chunk, sizeof chunk))
            return stream_failure(stream);
        int64_t length = get_be32(chunk);
        if (length > max_chunk_length)
            return probe_damaged;
        if (memcmp(chunk + 4, "IEND", 4) == 0)
            return probe_ok;
        if (!skip_bytes(stream, length + 4))
            return stream_failure(stream);
    }
}
