// What a picture file holds, found from its own fields before anything is
// decoded: the format, the size of the picture that will be decoded, and
// whether the file is whole where the decoder would not notice.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Larger pictures are refused undecoded: a picture of max_picture_pixels
// converts in well under a second.
constexpr int64_t max_picture_side = 16384;
constexpr int64_t max_picture_pixels = int64_t(1) << 24;  // 4096x4096

enum picture_format { format_png, format_jpeg, format_gif, format_bmp, format_tga };

enum probe_status {
    probe_ok,
    probe_unknown,    // not one of the formats read
    probe_cut_short,  // the file ends before the picture does
    probe_damaged,    // its fields make no sense
    probe_too_large,  // a side beyond max_picture_side, or more than max_picture_pixels
    probe_no_pixels,  // a side of 0
    probe_failed,     // the file could not be read; errno says why
};

struct picture_facts {
    picture_format format;
    int64_t width, height;  // as stored; known from probe_too_large and probe_no_pixels on too
    int orientation;        // the EXIF value: 1 shown as stored, 2 to 8 flipped or turned
    int components;         // of a JPEG: 4 for CMYK or YCCK, which SDL_image misreads
};

// TGA has no signature, so only a file whose name ends ".tga" is taken as
// one. Reads from the start of file; where it is left is undefined.
probe_status probe_picture(FILE* file, const char* name, picture_facts* facts);

// The name SDL_image knows the format by.
const char* format_name(picture_format format);
