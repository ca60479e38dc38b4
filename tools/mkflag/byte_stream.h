// Reading a picture file's fields without loading it: bytes in order,
// skips by seeking, and an end that says whether the file ran out.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "tools/common/byte_order.h"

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
