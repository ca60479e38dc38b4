// What the page hands its flag maker and takes back, through the page's
// script (Module.page in vga/web/page/maker.js): the rows of a picture the
// browser has decoded, the pixels of a flag that came in a link, and the
// flag made of either.
#pragma once

#include <stdint.h>

extern "C" {
// Row y of the page's picture into rgba: size bytes of 8-bit red, green,
// blue and straight alpha.
void page_picture_row(int y, uint8_t* rgba, int size);
// The pixels of the flag the page holds, one byte each, 0 for background.
void page_flag_pixels(uint8_t* pixels, int count);
// What was made: the file, its pixels, and a line saying what they are.
void page_flag_made(const uint8_t* file, int file_size, const uint8_t* pixels, int count,
                    const char* line);
}
