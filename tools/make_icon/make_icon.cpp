// Makes the menu's icon from a flag: its first frame, as a square PNG with
// an alpha channel. Run by the build; not installed.
#include <stdio.h>

#include <vector>

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "tools/make_icon/icon.h"
#include "vga/host/dac.h"
#include "vga/whole_number.h"

// The largest size the icon theme has a folder for.
constexpr int max_icon_size = 512;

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

    char why[256];
    if (!write_rgba_png(argv[3], rgba.data(), size, size, why, sizeof why)) {
        fprintf(stderr, "flagwave-make-icon: cannot write %s: %s\n", argv[3], why);
        return 1;
    }
    return 0;
}
