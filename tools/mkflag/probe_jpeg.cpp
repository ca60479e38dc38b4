// JPEG: the size and the number of colour components are in the
// start-of-frame segment, and how to turn the picture in an Exif segment
// before it. The segments are walked
// by their lengths and the scan data byte by byte to the end-of-image
// marker, because the decoder fills a cut file with grey and says nothing.
#include "tools/mkflag/probe_formats.h"

#include "tools/mkflag/exif_orientation.h"

constexpr uint8_t marker_prefix = 0xFF;
constexpr uint8_t start_of_scan = 0xDA;
constexpr uint8_t end_of_image = 0xD9;
constexpr uint8_t exif_segment = 0xE1;  // APP1

static bool is_start_of_frame(uint8_t marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, with no length after them.
static bool stands_alone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The next marker code. Like the decoder, passes over stray bytes before
// it, and fill bytes.
static bool read_marker(byte_stream* stream, uint8_t* marker)
{
    uint8_t byte;
    do {
        if (!read_byte(stream, &byte))
            return false;
    } while (byte != marker_prefix);
    while (byte == marker_prefix) {
        if (!read_byte(stream, &byte))
            return false;
    }
    *marker = byte;
    return true;
}

// Passes over entropy-coded data up to the marker that ends it. Inside it,
// FF is followed by 00 (a stuffed byte), a restart marker, or more FF.
static bool skip_scan_data(byte_stream* stream, uint8_t* marker)
{
    uint8_t byte;
    for (;;) {
        if (!read_byte(stream, &byte))
            return false;
        if (byte != marker_prefix)
            continue;
        do {
            if (!read_byte(stream, &byte))
                return false;
        } while (byte == marker_prefix);
        if (byte != 0 && !(byte >= 0xD0 && byte <= 0xD7)) {
            *marker = byte;
            return true;
        }
    }
}

probe_status probe_jpeg(byte_stream* stream, picture_facts* facts)
{
    probe_status status = match_signature(stream, "\xFF\xD8", 2);
    if (status != probe_ok)
        return status;
    bool have_frame = false, have_scan = false, next_known = false;
    uint8_t marker = 0;
    for (;;) {
        if (!next_known && !read_marker(stream, &marker))
            return stream_failure(stream);
        next_known = false;
        if (marker == end_of_image)
            return have_scan ? probe_ok : probe_damaged;
        if (stands_alone(marker))
            continue;
        uint8_t length_bytes[2];
        if (!read_bytes(stream, length_bytes, 2))
            return stream_failure(stream);
        int64_t length = get_be16(length_bytes);
        if (length < 2)
            return probe_damaged;
        if (is_start_of_frame(marker) && !have_frame) {
            uint8_t frame[6];
            if (length < 2 + 6)
                return probe_damaged;
            if (!read_bytes(stream, frame, sizeof frame))
                return stream_failure(stream);
            facts->height = get_be16(frame + 1);
            facts->width = get_be16(frame + 3);
            facts->components = frame[5];
            status = size_status(facts->width, facts->height);
            if (status != probe_ok)
                return status;
            have_frame = true;
            length -= 6;
        }
        if (marker == start_of_scan && !have_frame)
            return probe_damaged;
        if (marker == exif_segment && !have_frame) {
            uint8_t body[0xFFFF];
            if (!read_bytes(stream, body, length - 2))
                return stream_failure(stream);
            int orientation = exif_orientation(body, size_t(length - 2));
            if (orientation != 1)
                facts->orientation = orientation;
            continue;
        }
        if (!skip_bytes(stream, length - 2))
            return stream_failure(stream);
        if (marker == start_of_scan) {
            have_scan = true;
            if (!skip_scan_data(stream, &marker))
                return stream_failure(stream);
            next_known = true;
        }
    }
}
