// Numbers in a file's byte order, little-endian as BMP and TGA keep them,
// or big-endian as PNG and JPEG do; TIFF says which.
#pragma once

#include <stdint.h>

inline uint16_t get_le16(const uint8_t* at)
{
    return uint16_t(at[0] | at[1] << 8);
}

inline uint32_t get_le32(const uint8_t* at)
{
    return get_le16(at) | uint32_t(get_le16(at + 2)) << 16;
}

inline uint16_t get_be16(const uint8_t* at)
{
    return uint16_t(at[0] << 8 | at[1]);
}

inline uint32_t get_be32(const uint8_t* at)
{
    return uint32_t(get_be16(at)) << 16 | get_be16(at + 2);
}

// Each returns the place after what it put.
inline uint8_t* put_le16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    return at + 2;
}

inline uint8_t* put_le32(uint8_t* at, uint32_t value)
{
    return put_le16(put_le16(at, uint16_t(value)), uint16_t(value >> 16));
}
