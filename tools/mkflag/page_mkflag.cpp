// flagwave-mkflag for the web page: the calls its script makes of the flag
// maker's module. The browser has decoded the picture (and turned it as
// its orientation says) and hands it over a row at a time, or the page
// gives the pixels of a flag that came in a link; the conversion makes the
// file the demo reads of them, and hands it back.
#include "tools/mkflag/rows_to_flag.h"
#include "vga/web/page_flag_maker.h"

static uint8_t flag[flag_pixels];     // the flag last made, 0 for background
static uint8_t file[flag_file_size];  // its file, as the demo reads it

static void read_page_row(const void* width, int y, uint8_t* rgba)
{
    page_picture_row(y, rgba, *static_cast<const int*>(width) * 4);
}

// The flag of the page's picture of width by height pixels, which the
// page has found it can hold.
extern "C" void page_make_flag(int width, int height)
{
    row_source rows = {width, height, &width, read_page_row};
    two_tone_result result = make_flag_of_rows(&rows, flag, file);
    char line[160];
    describe_flag(&result, line, sizeof line);
    page_flag_made(file, flag_file_size, flag, flag_pixels, line);
}

// The flag of the pixels the page holds, as they came in a link.
extern "C" void page_encode_flag()
{
    page_flag_pixels(flag, flag_pixels);
    for (uint8_t& pixel : flag)
        pixel = pixel != 0;
    encode_flag_bmp(flag, file);
    page_flag_made(file, flag_file_size, flag, flag_pixels, "");
}

// How many pixels a flag has, for the page to know a link's length by.
extern "C" int page_flag_pixel_count()
{
    return flag_pixels;
}

// A flag's width and height, for the page to draw a drawing at.
extern "C" int page_flag_width()
{
    return flag_width;
}

extern "C" int page_flag_height()
{
    return flag_height;
}
