#include "tools/common/frames.h"

#include <string.h>

#include "app/demo.h"
#include "vga/host/screen.h"
#include "vga/vga.h"

void start_frames(const char* flag_path)
{
    start_demo(flag_path);
}

const uint8_t* draw_frame(int16_t phase)
{
    make_frame(phase);
    return video_memory;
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
