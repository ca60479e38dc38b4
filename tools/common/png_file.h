// 8-bit PNG files, indexed or RGBA, written whole or not at all.
#pragma once

#include <stdint.h>

#include "tools/common/atomic_file.h"

// pixels: height rows of width palette indices; palette: 256 0xAARRGGBB.
// Written into out, opened at path and finished, for the caller to commit.
// False, with the reason in why, if it cannot be; with replace false, an
// existing file is such a reason.
bool prepare_indexed_png(atomic_file* out, const char* path, const uint8_t* pixels, int width,
                         int height, const uint32_t palette[256], bool replace, char* why,
                         int why_size);

// The same, put in place at once.
bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height,
                       const uint32_t palette[256], char* why, int why_size,
                       bool replace = true);

// rgba: height rows of width pixels, 4 bytes each, straight alpha; an
// existing file is replaced.
bool write_rgba_png(const char* path, const uint8_t* rgba, int width, int height, char* why,
                    int why_size);
