// BMP: the size is in the information header, in one of its two layouts.
// An uncompressed file must hold every row; SDL's own reader notices when
// compressed data runs out.
#include "tools/mkflag/probe_formats.h"

constexpr uint32_t core_header_size = 12;     // OS/2 1.x: 16-bit sizes
constexpr uint32_t smallest_info_size = 16;   // the others: 32-bit sizes
constexpr uint32_t uncompressed = 0, bit_fields = 3, alpha_bit_fields = 6;  // rows of known size

probe_status probe_bmp(byte_stream* stream, picture_facts* facts)
{
    probe_status status = match_signature(stream, "BM", 2);
    if (status != probe_ok)
        return status;
    uint8_t header[12 + 4 + 20];  // file header less "BM", then the information header
    if (!read_bytes(stream, header, 12 + 4))
        return stream_failure(stream);
    int64_t pixel_offset = get_le32(header + 8);
    uint32_t info_size = get_le32(header + 12);
    int64_t bits_per_pixel;
    uint32_t compression = uncompressed;
    if (info_size == core_header_size) {
        if (!read_bytes(stream, header + 16, 8))
            return stream_failure(stream);
        facts->width = get_le16(header + 16);
        facts->height = get_le16(header + 18);
        bits_per_pixel = get_le16(header + 22);
    } else if (info_size >= smallest_info_size) {
        int64_t available = info_size >= 20 ? 20 : 12;
        if (!read_bytes(stream, header + 16, available))
            return stream_failure(stream);
        auto signed_width = int32_t(get_le32(header + 16));
        auto signed_height = int32_t(get_le32(header + 20));
        if (signed_width < 0)
            return probe_damaged;
        facts->width = signed_width;
        facts->height = signed_height < 0 ? -int64_t(signed_height) : signed_height;  // negative: top-down
        bits_per_pixel = get_le16(header + 26);
        if (available == 20)
            compression = get_le32(header + 28);
    } else {
        return probe_damaged;
    }
    status = size_status(facts->width, facts->height);
    if (status != probe_ok)
        return status;
    if (bits_per_pixel == 0 || bits_per_pixel > 32)
        return probe_damaged;

    if (compression == uncompressed || compression == bit_fields || compression == alpha_bit_fields) {
        int64_t row_bytes = (facts->width * bits_per_pixel + 31) / 32 * 4;
        if (pixel_offset + row_bytes * facts->height > stream->size)
            return probe_cut_short;
    }
    return probe_ok;
}
