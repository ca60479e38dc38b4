#include "tests/scripted_platform.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/vga.h"

std::vector<std::string> platform_calls;
std::vector<plot_call> plots;
int frames_before_key;
int keys_typed;
int keys_left;

static int frames_presented;  // present_back_buffer calls since the reset

void reset_platform(int frames, int keys)
{
    platform_calls.clear();
    plots.clear();
    frames_before_key = frames;
    keys_typed = keys;
    keys_left = 0;
    frames_presented = 0;
}

static void log_call(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform_calls.push_back(text);
}

void set_video_mode(uint16_t mode)
{
    log_call("set_video_mode %d", mode);
}

int16_t key_waiting()
{
    if (frames_presented == frames_before_key && keys_typed) {
        keys_left += keys_typed;
        keys_typed = 0;
    }
    log_call("key_waiting %d", keys_left > 0);
    return keys_left > 0;
}

void read_key()
{
    log_call("read_key");
    if (keys_left == 0)
        abort();
    --keys_left;
}

void set_palette_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue)
{
    log_call("set_palette_entry %d %d %d %d", index, red, green, blue);
}

void present_back_buffer()
{
    ++frames_presented;
    log_call("present_back_buffer");
}

void fatal_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    exit(1);
}

bool allocate_back_buffer()
{
    log_call("allocate_back_buffer");
    return true;
}

void release_back_buffer()
{
    log_call(flag_data ? "release_back_buffer with the flag held" : "release_back_buffer");
}

void clear_back_buffer()
{
    log_call("clear_back_buffer");
}

void plot_pair(int16_t x, int16_t y, int16_t colour)
{
    plots.push_back({x, y, colour});
}

void plot_pair_at(uint16_t offset, uint16_t pair)
{
    plots.push_back({int16_t(offset % 320), int16_t(offset / 320), int16_t(pair & 0xff)});
}
