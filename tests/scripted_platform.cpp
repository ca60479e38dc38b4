/*
 * Records platform calls as text and plots as numbers, and lets the count of presented frames
 * decide when keys arrive. present_back_buffer advances the count, key_waiting queues the keys
 * once it matches, and read_key takes them off. All of this is global state, so a test calls
 * reset_platform before each run; under FLAGWAVE_SCRIPT, set_video_mode does so on its first call.
 */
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

static int frames_presented;    // present_back_buffer calls since the reset
static bool printing;           // each call is printed, as the demo's own main runs
static size_t first_unprinted;  // the plots of the frame being drawn begin here

void reset_platform(int frames, int keys)
{
    platform_calls.clear();
    plots.clear();
    frames_before_key = frames;
    keys_typed = keys;
    keys_left = 0;
    frames_presented = 0;
    first_unprinted = 0;
}

uint32_t plots_digest(size_t first)
{
    // Each value is mixed in as one 16-bit unit, not byte by byte. The cast stops a negative
    // coordinate from spreading its sign into the upper half: -1 goes in as 0xFFFF. With no plots
    // from first on, the starting value is returned.
    uint32_t digest = 2166136261u;  // FNV-1a over x, y and colour
    for (size_t i = first; i < plots.size(); ++i) {
        for (int16_t value : {plots[i].x, plots[i].y, plots[i].colour}) {
            digest = (digest ^ uint16_t(value)) * 16777619u;
        }
    }
    return digest;
}

static void print_at_exit()
{
    printf("at exit: keys_left %d, flag %s\n", keys_left, flag_data ? "held" : "released");
}

// The script in FLAGWAVE_SCRIPT, read at the program's first call.
static void read_script()
{
    static bool read;
    const char* script = getenv("FLAGWAVE_SCRIPT");
    int frames, keys;
    // Without a script of two numbers nothing is touched, so a test's own settings stand. Once
    // read, later mode sets must not reset the counts halfway through the run.
    if (read || !script || sscanf(script, "%d %d", &frames, &keys) != 2)
        return;
    read = true;
    reset_platform(frames, keys);
    printing = true;
    // setvbuf has to come before the first output to the stream.
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    atexit(print_at_exit);
}

static void log_call(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform_calls.push_back(text);
    if (printing)
        printf("%s\n", text);
}

void set_video_mode(uint16_t mode)
{
    // Before the logging, since the reset would wipe this call from the record and printing would
    // not yet be on.
    read_script();
    log_call("set_video_mode %d", mode);
}

int16_t key_waiting()
{
    // The keys arrive only if this is called while the count is exactly equal. Zeroing keys_typed
    // makes them arrive once, however often the same frame is tested.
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
    // Nothing can type while this runs, so an empty queue ends the program instead of hanging it.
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
    // The line for the frame's plots comes before the line for the present that ends it.
    if (printing)
        printf("plots %zu %08x\n", plots.size() - first_unprinted, plots_digest(first_unprinted));
    first_unprinted = plots.size();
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
    // Noting whether the flag is still held puts the order of the two releases into the log.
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
    // Turns an offset on a 320-pixel row back into a place: 645 is x 5, y 2. Only the low byte of
    // the pair is kept as the colour.
    plots.push_back({int16_t(offset % 320), int16_t(offset / 320), int16_t(pair & 0xff)});
}
