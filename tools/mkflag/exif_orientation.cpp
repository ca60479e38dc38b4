/*
 * Follows an Exif block from its TIFF header to the first directory and returns the first
 * Orientation entry there; its numbers are read through get16 and get32, which check the block's
 * length, so a block cut before the value gives 1.
 */
#include "tools/mkflag/exif_orientation.h"

#include <string.h>

#include "tools/common/byte_order.h"

constexpr size_t exif_prefix = 6;  // "Exif\0\0", before the TIFF header in JPEG and some WebP
constexpr uint16_t orientation_tag = 0x0112;
constexpr uint16_t short_type = 3;
constexpr size_t entry_size = 12;

// The TIFF block inside, whose numbers are in a byte order of its own.
struct tiff_block {
    // Offsets in the block count from here, after any Exif prefix.
    const uint8_t* bytes;
    size_t length;
    bool big_endian;
};

// On false, value is left unset.
static bool get16(const tiff_block& tiff, size_t at, uint16_t* value)
{
    if (at + 2 > tiff.length)
        return false;
    *value = tiff.big_endian ? get_be16(tiff.bytes + at) : get_le16(tiff.bytes + at);
    return true;
}

static bool get32(const tiff_block& tiff, size_t at, uint32_t* value)
{
    if (at + 4 > tiff.length)
        return false;
    *value = tiff.big_endian ? get_be32(tiff.bytes + at) : get_le32(tiff.bytes + at);
    return true;
}

int exif_orientation(const uint8_t* body, size_t length)
{
    if (length >= exif_prefix && memcmp(body, "Exif\0\0", exif_prefix) == 0) {
        body += exif_prefix;
        length -= exif_prefix;
    }
    if (length < 8)
        return 1;
    // The first letter only proposes the order; the memcmp below confirms both.
    tiff_block tiff = {body, length, body[0] == 'M'};
    uint16_t magic, count;
    uint32_t first_directory;
    if (memcmp(tiff.bytes, tiff.big_endian ? "MM" : "II", 2) != 0 || !get16(tiff, 2, &magic)
        || magic != 42 || !get32(tiff, 4, &first_directory)
        || !get16(tiff, first_directory, &count))
        return 1;
    // Entries follow the 2-byte count: a directory at 8 has them at 10, 22, 34.
    for (size_t entry = size_t(first_directory) + 2, k = 0; k < count; ++k, entry += entry_size) {
        uint16_t tag, type, value;
        if (!get16(tiff, entry, &tag) || !get16(tiff, entry + 2, &type))
            return 1;
        if (tag != orientation_tag)
            continue;
        // A short fills the first two bytes of the value field, in either byte order.
        if (type != short_type || !get16(tiff, entry + 8, &value) || value < 1 || value > 8)
            return 1;
        return value;
    }
    return 1;
}
