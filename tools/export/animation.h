// The cycle as an animation, in whichever format it is written, and the
// time each frame is shown for in that format's units.
#pragma once

#include <stdint.h>

struct animation {
    const uint8_t* const* frames;  // count frames of height rows of width indices
    int count, width, height;
    const uint8_t* palette;        // 256 red, green, blue triples
    int fps;                       // at most max_fps_of the format's timing
};

// How a format counts a frame's time: in units a second, and the least
// that viewers show as it is (they hold a shorter frame far longer).
struct frame_timing {
    const char* format;
    const char* units;
    int units_per_second;
    int min_delay;
};

// Browsers show a GIF's frame of 1 hundredth, and a WebP's of 10 ms or
// less, for 100 ms.
constexpr frame_timing gif_timing = {"GIF", "hundredths of a second", 100, 2};
constexpr frame_timing webp_timing = {"WebP", "ms", 1000, 11};

// The most frames a second at which no frame is shorter than the least.
constexpr int max_fps_of(frame_timing timing)
{
    return timing.units_per_second / timing.min_delay;
}

// Each frame's delay at fps, in the format's units, rounded so that the
// running total never drifts from the true time.
void frame_delays(frame_timing timing, int fps, int count, int delays[]);
