#include "tools/common/frames.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "app/demo.h"
#include "image/flag.h"
#include "tools/common/atomic_file.h"
#include "tools/common/output_path.h"
#include "tools/common/tool.h"
#include "vga/host/dac.h"
#include "vga/host/screen.h"

// The demo's loader reads a file by its name: the bytes are given it in a
// private scratch file, removed once it has read them.
static void start_from_scratch(const uint8_t* bytes, size_t size)
{
    atomic_file copy;
    if (!open_scratch(&copy) || fwrite(bytes, 1, size, copy.stream) != size
        || !finish_atomic(&copy)) {
        int error = errno;
        abandon_atomic(&copy);
        say_error("cannot keep a copy of the flag to draw: %s", strerror(error));
        exit(1);
    }
    start_demo(copy.temporary);
    abandon_atomic(&copy);
}

// As much of the standard input as the loader reads: the rest, if any,
// stays in the pipe.
static size_t read_standard_input(uint8_t* bytes, size_t size)
{
    if (isatty(STDIN_FILENO)) {
        say_error("will not read a flag from a terminal: give --flag FILE, or a pipe");
        exit(1);
    }
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(STDIN_FILENO, bytes + got, size - got);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR) {
            say_error("cannot read the flag from standard input: %s", strerror(errno));
            exit(1);
        }
        if (n > 0)
            got += size_t(n);
    }
    return got;
}

void start_frames(const char* flag_path)
{
    if (!names_standard_stream(flag_path)) {
        start_demo(flag_path);
        return;
    }
    std::vector<uint8_t> bytes(size_t(flag_file_offset) + flag_data_size);
    start_from_scratch(bytes.data(), read_standard_input(bytes.data(), bytes.size()));
}

void start_frames_of(const uint8_t* flag_file, size_t size)
{
    start_from_scratch(flag_file, size);
}

const uint8_t* draw_frame(int16_t phase)
{
    make_frame(phase);
    return video_memory;
}

void frame_palette(uint8_t rgb[256 * 3])
{
    for (int i = 0; i < dac_entries; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = expand_dac_level(dac[i][c]);
}

void enlarge_frame(const uint8_t* frame, int scale, uint8_t* out)
{
    int width = screen_width * scale;
    for (int y = 0; y < screen_height; ++y) {
        uint8_t* row = out + y * scale * width;
        for (int x = 0; x < screen_width; ++x)
            memset(row + x * scale, frame[y * screen_width + x], size_t(scale));
        for (int copy = 1; copy < scale; ++copy)
            memcpy(row + copy * width, row, size_t(width));
    }
}

void stop_frames()
{
    end_demo();
}
