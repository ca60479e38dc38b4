// Makes the menu's icon from a flag: its first frame, as a square PNG with
// an alpha channel. Run by the build; not installed.
#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "tools/common/atomic_file.h"
#include "tools/common/frames.h"
#include "tools/make_icon/icon.h"
#include "vga/host/dac.h"
#include "vga/whole_number.h"

// The largest size the icon theme has a folder for.
constexpr int max_icon_size = 512;

static void png_failed(png_structp png, png_const_charp message)
{
    fprintf(stderr, "flagwave-make-icon: %s\n", message);
    png_longjmp(png, 1);
}

static bool encode(FILE* stream, const uint8_t* rgba, int size)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, rgba + size_t(y) * size_t(size) * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

int main(int argc, char** argv)
{
    int size = 0;
    if (argc != 4 || !parse_whole_number(argv[2], 1, max_icon_size, &size)) {
        fprintf(stderr, "usage: flagwave-make-icon FLAG SIZE OUTPUT.png (SIZE 1 to %d)\n",
                max_icon_size);
        return 2;
    }
    start_frames(argv[1]);
    uint32_t palette[dac_entries];
    dac_argb_table(palette);
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    make_icon(draw_frame(0), palette, size, rgba.data());
    stop_frames();

    atomic_file out;
    if (!open_atomic(&out, argv[3], true)) {
        fprintf(stderr, "flagwave-make-icon: cannot write %s: %s\n", argv[3], strerror(errno));
        return 1;
    }
    if (!encode(out.stream, rgba.data(), size)) {
        abandon_atomic(&out);
        return 1;
    }
    if (!finish_atomic(&out) || !commit_atomic(&out)) {
        fprintf(stderr, "flagwave-make-icon: cannot write %s: %s\n", argv[3], strerror(errno));
        return 1;
    }
    return 0;
}
