// Reading a picture file's fields without loading it: bytes in order,
// skips by seeking, and an end that says whether the file ran out.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct byte_stream {
    FILE* file;
    int64_t size;      // bytes in the file
    int64_t position;  // of the next byte
    int error;         // errno of a failed read or seek; 0 if none
};

// Starts at the beginning of an open regular file. False, with errno, if
// its size cannot be had.
bool open_byte_stream(byte_stream* stream, FILE* file);

// False if the file ends first or cannot be read (then error is set).
bool read_bytes(byte_stream* stream, uint8_t* out, int64_t count);
bool read_byte(byte_stream* stream, uint8_t* out);
bool skip_bytes(byte_stream* stream, int64_t count);
bool seek_to(byte_stream* stream, int64_t position);

inline uint16_t get_le16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
inline uint32_t get_le32(const uint8_t* at) { return get_le16(at) | uint32_t(get_le16(at + 2)) << 16; }
inline uint16_t get_be16(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }
inline uint32_t get_be32(const uint8_t* at) { return uint32_t(get_be16(at)) << 16 | get_be16(at + 2); }
