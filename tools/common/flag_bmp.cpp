#include "tools/common/flag_bmp.h"

#include <string.h>

#include "vga/host/dac.h"
#include "vga/palette.h"

constexpr uint8_t mid_level = expand_dac_level(ramp_levels / 2);
constexpr uint32_t info_header_size = 40;
static_assert(flag_file_offset == 14 + info_header_size, "the headers the loader skips");

// BMP keeps its numbers little-endian; each returns the place after it.
static uint8_t* put_le16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    return at + 2;
}

static uint8_t* put_le32(uint8_t* at, uint32_t value)
{
    return put_le16(put_le16(at, uint16_t(value)), uint16_t(value >> 16));
}

void encode_flag_bmp(const uint8_t* pixels, uint8_t file[flag_file_size])
{
    // The table entries after the first two are not written later, and stay black through this.
    memset(file, 0, flag_file_size);
    uint8_t* at = file;
    *at++ = 'B';
    *at++ = 'M';
    at = put_le32(at, flag_file_size);
    at = put_le32(at, 0);
    at = put_le32(at, flag_pixel_offset);
    at = put_le32(at, info_header_size);
    at = put_le32(at, uint32_t(flag_width));
    // As unsigned, -120 wraps to the two's complement a reader expects: bytes 88 FF FF FF.
    at = put_le32(at, uint32_t(-flag_height));  // negative: top row first
    at = put_le16(at, 1);                               // planes
    at = put_le16(at, 8);                               // bits per pixel
    at = put_le32(at, 0);                               // no compression
    at = put_le32(at, flag_pixels);
    at = put_le32(at, 2835);                            // 72 dots per inch
    at = put_le32(at, 2835);
    at = put_le32(at, palette_block_size / 4);          // colours in the table
    at = put_le32(at, 0);
    // Entries are blue, green, red, 0.
    const uint8_t background[4] = {0, 0, mid_level, 0};
    const uint8_t foreground[4] = {mid_level, mid_level, mid_level, 0};
    memcpy(at, background, 4);
    memcpy(at + 4, foreground, 4);
    // BMP pads rows to a multiple of 4 bytes; 200 is one already, so the rows go in as a single
    // block.
    memcpy(file + flag_pixel_offset, pixels, flag_pixels);
}
