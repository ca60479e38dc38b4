// Draws the flag that ships with the demo, so that assets/flag.bmp can be
// made again: a cross set towards the hoist, a disc in the upper fly so
// that the flag's way up shows, and a frame around it all.
#include <errno.h>
#include <stdio.h>

#include "tools/common/atomic_file.h"
#include "tools/common/flag_bmp.h"
#include "tools/common/may_write.h"
#include "tools/make_flag/make_flag_args.h"

constexpr char tool[] = "flagwave-make-flag";

static bool in_cross(int row, int column)
{
    return (column >= 56 && column < 80) || (row >= 48 && row < 72);
}

static bool in_disc(int row, int column)
{
    int dx = column - 150, dy = row - 26;
    return dx * dx + dy * dy <= 16 * 16;
}

static bool in_frame(int row, int column)
{
    return row < 6 || row >= default_flag_height - 6 || column < 6
        || column >= default_flag_width - 6;
}

int main(int argc, char** argv)
{
    make_flag_options options;
    char why[512];
    parse_result parsed = parse_make_flag_args(argc, argv, &options, why, sizeof why);
    int status = ending_status(parsed, tool, why, make_flag_usage);
    if (status != go_on)
        return status;
    if (!may_write(tool, options.output, options.force))
        return 1;

    static uint8_t pixels[flag_pixels];
    for (int row = 0; row < default_flag_height; ++row) {
        for (int column = 0; column < default_flag_width; ++column) {
            bool mark = in_cross(row, column) || in_disc(row, column) || in_frame(row, column);
            pixels[row * default_flag_width + column] = mark ? 1 : 0;
        }
    }
    static uint8_t file[flag_file_size];
    encode_flag_bmp(pixels, file);
    atomic_file out;
    if (!write_atomic(&out, options.output, file, sizeof file, options.force)
        || !commit_atomic(&out)) {
        say_cannot_write(tool, options.output, errno);
        return 1;
    }
    return 0;
}
