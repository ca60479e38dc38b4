/*
 * Drives the demo's own loader and renderer for tools: one of the two starters passes the flag on,
 * draw_frame then renders phase after phase, and stop_frames ends it. Every frame comes back as
 * the same shared video_memory, so use or copy one before drawing the next.
 */
#include "tools/common/frames.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "app/demo.h"
#include "tools/common/output_path.h"
#include "tools/common/tool.h"
#include "vga/host/dac.h"
#include "vga/host/screen.h"

void start_frames(const char* flag_path)
{
    if (!names_standard_stream(flag_path)) {
        start_demo(flag_path);
        return;
    }
    if (isatty(STDIN_FILENO)) {
        say_error("will not read a flag from a terminal: give --flag FILE, or a pipe");
        exit(1);
    }
    // Unbuffered, so that what follows the flag stays in the pipe.
    setvbuf(stdin, nullptr, _IONBF, 0);
    start_demo_from(stdin, "the flag from standard input");
}

void start_frames_of(const uint8_t* flag_file, size_t size)
{
    // The cast only satisfies fmemopen's signature: a stream opened "rb" never writes to the
    // caller's bytes.
    FILE* stream = fmemopen(const_cast<uint8_t*>(flag_file), size, "rb");
    if (!stream) {
        say_error("cannot read the flag made: %s", strerror(errno));
        exit(1);
    }
    start_demo_from(stream, "the flag made");
    fclose(stream);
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
        // At scale 3 a row is 960 bytes, so y = 2 starts at 2 * 3 * 960 = 5760, after six finished
        // rows.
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
