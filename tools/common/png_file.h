// 8-bit indexed PNG files, written whole or not at all.
#pragma once

#include <stdint.h>

// pixels: height rows of width palette indices; palette: 256 0xAARRGGBB.
// False, with the reason in why, if the file cannot be written; with
// replace false, an existing file is such a reason.
bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height,
                       const uint32_t palette[256], char* why, int why_size,
                       bool replace = true);
