// Writing a flag in the one layout the demo reads: an uncompressed 8-bit
// BMP of 200x120 with a 40-byte information header, a full colour table,
// and its rows stored top-down so that viewers show it as the demo does.
#pragma once

#include <stdint.h>

#include "image/flag.h"

constexpr int flag_pixels = flag_width * flag_height;
// Where the demo's loader starts reading, and the colour table it skips.
constexpr int flag_pixel_offset = int(flag_file_offset) + palette_block_size;
constexpr int flag_file_size = flag_pixel_offset + flag_pixels;

// pixels: the rows top first, each an index, 0 for background. The colour
// table shows index 0 and 1 as the demo's red and grey at mid level.
void encode_flag_bmp(const uint8_t* pixels, uint8_t file[flag_file_size]);
