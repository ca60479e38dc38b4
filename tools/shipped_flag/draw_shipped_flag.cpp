// flagwave-draw-shipped-flag: draws the flag that ships with the demo, so
// that assets/flag.bmp can be made again: a cross set towards the hoist, a
// disc in the upper fly so that the flag's way up shows, and a frame
// around it all.
#include <errno.h>
#include <stdio.h>

#include "tools/common/atomic_file.h"
#include "tools/common/flag_bmp.h"
#include "tools/common/output_path.h"
#include "tools/common/tool.h"

struct shipped_flag_options {
    // Null until an output is named, which is how take_option spots a second one.
    const char* output = nullptr;
    bool force = false;
};

// Above any character code, so it cannot be mistaken for a short option's.
enum { force_code = 0x200 };

// The empty entry ends the table, as getopt_long expects.
static const option shipped_flag_table[] = {
    {"force", no_argument, nullptr, force_code},
    {},
};

static const char shipped_flag_usage[] =
    "usage: flagwave-draw-shipped-flag [--force] OUTPUT\n"
    "Draws the flag that ships with flagwave, and writes it to OUTPUT as the\n"
    "200x120 flag.bmp the demo reads; - for the standard output.\n"
    "  --force    replace OUTPUT if it exists\n"
    "  --help     show this\n"
    "  --version  show the version\n";

static bool take_option(int code, const char* value, void* to, char* why, int why_size)
{
    auto* options = static_cast<shipped_flag_options*>(to);
    if (code == force_code) {
        options->force = true;
        return true;
    }
    // Whatever is not --force is taken as the output, with its text in value.
    if (options->output) {
        snprintf(why, size_t(why_size), "one output at a time: \"%s\" and \"%s\"", options->output,
                 value);
        return false;
    }
    options->output = value;
    return true;
}

static bool check_options(void* to, char* why, int why_size)
{
    const auto* options = static_cast<const shipped_flag_options*>(to);
    // An empty name is refused along with a missing one.
    if (options->output && options->output[0])
        return true;
    snprintf(why, size_t(why_size), "no output given");
    return false;
}

static const tool_command_line shipped_flag_command_line = {
    "flagwave-draw-shipped-flag", shipped_flag_usage, "", shipped_flag_table, take_option,
    check_options,
};

// Both bars are 24 pixels thick. The upright one spans columns 56 to 79, left of the middle of
// 200; the level one spans rows 48 to 71, centred in 120.
static bool in_cross(int row, int column)
{
    return (column >= 56 && column < 80) || (row >= 48 && row < 72);
}

// Radius 16 about column 150, row 26, compared as squares to stay in integers. It covers rows 10
// to 42, clear of the frame above, which ends at row 5, and of the cross's level bar, which starts
// at row 48.
static bool in_disc(int row, int column)
{
    int dx = column - 150, dy = row - 26;
    return dx * dx + dy * dy <= 16 * 16;
}

static bool in_frame(int row, int column)
{
    return row < 6 || row >= flag_height - 6 || column < 6
        || column >= flag_width - 6;
}

int main(int argc, char** argv)
{
    shipped_flag_options options;
    int status;
    if (!read_command_line(shipped_flag_command_line, argc, argv, &options, &status))
        return status;
    if (refuse_unless_writable(options.output, options.force))
        return 1;

    static uint8_t pixels[flag_pixels];
    for (int row = 0; row < flag_height; ++row) {
        for (int column = 0; column < flag_width; ++column) {
            // The cross runs into the frame at its ends; joining the tests with or leaves the
            // shared pixels foreground.
            bool mark = in_cross(row, column) || in_disc(row, column) || in_frame(row, column);
            pixels[row * flag_width + column] = mark ? 1 : 0;
        }
    }
    static uint8_t file[flag_file_size];
    encode_flag_bmp(pixels, file);
    atomic_file out;
    // The commit is tried only once the write has succeeded, and errno is read straight after
    // whichever of them failed.
    if (!write_atomic(&out, options.output, file, sizeof file, options.force)
        || !commit_atomic(&out)) {
        say_cannot_write(options.output, errno);
        return 1;
    }
    return 0;
}
