// The page's flag maker, a program of its own beside the demo: the page
// decodes a picture with the browser and hands it over a row at a time,
// or gives the pixels of a flag that came in a link; flagwave-mkflag's
// conversion makes the file of them, and the page is handed what was made.
#include <emscripten.h>

#include "tools/mkflag/rows_to_flag.h"

// Row y of the page's picture into rgba: width * 4 bytes of 8-bit red,
// green, blue and straight alpha.
EM_JS(void, page_picture_row, (int y, uint8_t* rgba, int size), {
    Module.page.picture_row(y, HEAPU8.subarray(rgba, rgba + size));
});
// The pixels of the flag the page holds, one byte each, 0 for background.
EM_JS(void, page_flag_pixels, (uint8_t* pixels, int count), {
    Module.page.flag_pixels(HEAPU8.subarray(pixels, pixels + count));
});
// What was made: the file, its pixels, and a line saying what they are.
EM_JS(void, page_flag_made, (const uint8_t* file, int file_size, const uint8_t* pixels,
                             int count, const char* line), {
    Module.page.flag_made(HEAPU8.slice(file, file + file_size),
                          HEAPU8.slice(pixels, pixels + count), UTF8ToString(line));
});

static uint8_t flag[flag_pixels];     // the flag last made, 0 for background
static uint8_t file[flag_file_size];  // its file, as the demo reads it

static void read_page_row(const void* width, int y, uint8_t* rgba)
{
    page_picture_row(y, rgba, *static_cast<const int*>(width) * 4);
}

// The flag of the page's picture of width by height pixels, which the
// page has found it can hold.
extern "C" EMSCRIPTEN_KEEPALIVE void page_make_flag(int width, int height)
{
    row_source rows = {width, height, &width, read_page_row};
    two_tone_result result = make_flag_of_rows(&rows, flag, file);
    char line[160];
    describe_flag(&result, line, sizeof line);
    page_flag_made(file, flag_file_size, flag, flag_pixels, line);
}

// The flag of the pixels the page holds, as they came in a link.
extern "C" EMSCRIPTEN_KEEPALIVE void page_encode_flag()
{
    page_flag_pixels(flag, flag_pixels);
    for (uint8_t& pixel : flag)
        pixel = pixel != 0;
    encode_flag_bmp(flag, file);
    page_flag_made(file, flag_file_size, flag, flag_pixels, "");
}

// How many pixels a flag has, for the page to know a link's length by.
extern "C" EMSCRIPTEN_KEEPALIVE int page_flag_pixel_count()
{
    return flag_pixels;
}
