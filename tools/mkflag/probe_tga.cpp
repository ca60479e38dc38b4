// TGA: no signature, so the header must describe an image SDL_image can
// read. Uncompressed data must all be there; run-length packets are walked
// to the last pixel, since the decoder does not notice a cut file.
#include "tools/mkflag/probe_formats.h"

// run_length is a bit added to one of the other three: 10 is true_colour in packets.
enum tga_type : uint8_t { colour_mapped = 1, true_colour = 2, grey = 3, run_length = 8 };

static bool known_depth(uint8_t bits)
{
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

static bool sensible(const uint8_t* header)
{
    uint8_t map_type = header[1], type = header[2], map_bits = header[7], depth = header[16];
    auto base = uint8_t(type & ~run_length);
    if (map_type > 1 || (base != colour_mapped && base != true_colour && base != grey)
        || !known_depth(depth))
        return false;
    // Indexes of 8 bits need a colour map to look in.
    if (base == colour_mapped)
        return map_type == 1 && depth == 8 && known_depth(map_bits);
    // Other types may carry a map too; its depth must be known because probe_tga skips it by size.
    return map_type == 0 || known_depth(map_bits);
}

static bool skip_packets(byte_stream* stream, int64_t pixels, int64_t pixel_bytes)
{
    while (pixels > 0) {
        uint8_t packet;
        if (!read_byte(stream, &packet))
            return false;
        // The low seven bits hold the count less one: 0x82 is one stored pixel repeated 3 times,
        // 0x02 is 3 pixels stored one by one.
        int64_t count = (packet & 0x7F) + 1;
        if (!skip_bytes(stream, packet & 0x80 ? pixel_bytes : count * pixel_bytes))
            return false;
        // A packet may run past the last pixel; pixels then goes below 0 and the loop ends.
        pixels -= count;
    }
    return true;
}

probe_status probe_tga(byte_stream* stream, picture_facts* facts)
{
    uint8_t header[18];
    if (!read_bytes(stream, header, sizeof header))
        return stream->error ? stream_failure(stream) : probe_unknown;
    if (!sensible(header))
        return probe_unknown;
    facts->width = get_le16(header + 12);
    facts->height = get_le16(header + 14);
    probe_status status = size_status(facts->width, facts->height);
    if (status != probe_ok)
        return status;

    // Entry bits are rounded up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512.
    // header[0] counts the bytes between the header and the map.
    int64_t map_bytes = header[1] ? get_le16(header + 5) * int64_t((header[7] + 7) / 8) : 0;
    int64_t pixel_bytes = (header[16] + 7) / 8;
    int64_t pixels = facts->width * facts->height;
    if (!skip_bytes(stream, header[0] + map_bytes))
        return stream_failure(stream);
    if (header[2] & run_length)
        return skip_packets(stream, pixels, pixel_bytes) ? probe_ok : stream_failure(stream);
    return stream->size - stream->position >= pixels * pixel_bytes ? probe_ok : probe_cut_short;
}
