// GIF: the first frame is shown on the logical screen, made larger where
// the frame does not fit on it, so that is the size that counts. Its data
// blocks are walked to their end.
#include "tools/mkflag/probe_formats.h"

#include <algorithm>

constexpr uint8_t extension_introducer = 0x21;
constexpr uint8_t image_separator = 0x2C;
constexpr uint8_t trailer = 0x3B;
constexpr uint8_t has_colour_table = 0x80;

static bool skip_colour_table(byte_stream* stream, uint8_t flags)
{
    if (!(flags & has_colour_table))
        return true;
    return skip_bytes(stream, 3 * (2 << (flags & 7)));
}

// Data sub-blocks: a length byte, that many bytes, until a length of 0.
static bool skip_sub_blocks(byte_stream* stream)
{
    uint8_t length;
    while (read_byte(stream, &length) && length) {
        if (!skip_bytes(stream, length))
            return false;
    }
    return stream->error == 0 && length == 0;
}

probe_status probe_gif(byte_stream* stream, picture_facts* facts)
{
    probe_status status = match_signature(stream, "GIF87a", 6);
    if (status == probe_unknown && seek_to(stream, 0))
        status = match_signature(stream, "GIF89a", 6);
    if (status != probe_ok)
        return status;
    uint8_t screen[7];
    if (!read_bytes(stream, screen, sizeof screen) || !skip_colour_table(stream, screen[4]))
        return stream_failure(stream);

    for (;;) {
        uint8_t introducer;
        if (!read_byte(stream, &introducer))
            return stream_failure(stream);
        if (introducer == trailer)
            return probe_damaged;  // no frame at all
        if (introducer == extension_introducer) {
            uint8_t label;
            if (!read_byte(stream, &label) || !skip_sub_blocks(stream))
                return stream_failure(stream);
        } else if (introducer == image_separator) {
            break;
        } else {
            return probe_damaged;  // giflib, which decodes it, takes nothing else
        }
    }
    uint8_t frame[9];
    if (!read_bytes(stream, frame, sizeof frame))
        return stream_failure(stream);
    facts->width = get_le16(frame + 4);
    facts->height = get_le16(frame + 6);
    if (facts->width == 0 || facts->height == 0)
        return probe_no_pixels;
    // The canvas holds the frame, however far from its corner it is placed.
    facts->width = std::max<int64_t>(get_le16(screen), get_le16(frame) + facts->width);
    facts->height = std::max<int64_t>(get_le16(screen + 2), get_le16(frame + 2) + facts->height);
    status = size_status(facts->width, facts->height);
    if (status != probe_ok)
        return status;
    uint8_t code_size;
    if (!skip_colour_table(stream, frame[8]) || !read_byte(stream, &code_size)
        || !skip_sub_blocks(stream))
        return stream_failure(stream);
    return probe_ok;
}
