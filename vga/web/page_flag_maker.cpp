// The page's side of its flag maker, a module of its own beside the demo's
// (tools/mkflag/page_mkflag.cpp calls it).
#include "vga/web/page_flag_maker.h"

#include <emscripten.h>

EM_JS(void, page_picture_row, (int y, uint8_t* rgba, int size), {
    Module.page.picture_row(y, HEAPU8.subarray(rgba, rgba + size));
});
EM_JS(void, page_flag_pixels, (uint8_t* pixels, int count), {
    Module.page.flag_pixels(HEAPU8.subarray(pixels, pixels + count));
});
EM_JS(void, page_flag_made, (const uint8_t* file, int file_size, const uint8_t* pixels,
                             int count, const char* line), {
    Module.page.flag_made(HEAPU8.slice(file, file + file_size),
                          HEAPU8.slice(pixels, pixels + count), UTF8ToString(line));
});
