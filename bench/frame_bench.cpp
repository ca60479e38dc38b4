// What a frame costs, against the least it could cost: the stores alone.
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "app/demo.h"
#include "image/flag.h"
#include "tests/reference/literal_wave.h"
#include "tools/common/frames.h"
#include "vga/display/viewport.h"
#include "vga/host/dac.h"
#include "vga/host/screen.h"
#include "vga/vga.h"
#include "wave/wave.h"

// The fastest of the repetitions: on a shared machine the others measure
// the neighbours too.
static double fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

#define FRAME_BENCHMARK(name) BENCHMARK(name)->ComputeStatistics("min", fastest)

static void load_shipped_flag()
{
    static bool loaded;
    if (!loaded)
        start_frames(SOURCE_DIR "/assets/flag.bmp");
    loaded = true;
}

// Runs draw over the twelve phases in turn, one a benchmark iteration.
static void cycle_phases(benchmark::State& state, void (*draw)(int16_t))
{
    load_shipped_flag();
    int k = 0;
    for (auto _ : state) {
        draw(phase_of_frame(k));
        benchmark::ClobberMemory();
        k = (k + 1) % phases_per_cycle;
    }
}

// The demo's own frame: clear, draw, present.
static void frame(benchmark::State& state)
{
    load_shipped_flag();
    int16_t phase = 0;
    for (auto _ : state) {
        make_frame(phase);
        phase = next_phase(phase);
        benchmark::ClobberMemory();
    }
}
FRAME_BENCHMARK(frame);

static void draw_wave(benchmark::State& state) { cycle_phases(state, ::draw_wave); }
FRAME_BENCHMARK(draw_wave);

static void draw_wave_literal(benchmark::State& state) { cycle_phases(state, ::draw_wave_literal); }
FRAME_BENCHMARK(draw_wave_literal);

// The least a frame can cost: clear 64000 bytes, store a pair at each of
// the frame's 24000 places, and copy 64000 bytes. Each pair is one 16-bit
// store of a value made beforehand, in a loop unrolled as the renderer's
// store loop is, so that the floor stays below any frame.
static void memory_floor(benchmark::State& state)
{
    // Static, as the renderer's tables are, so that neither gains from
    // where the heap or the stack happens to fall.
    constexpr int pair_count = flag_width * flag_height;
    static uint16_t places[phases_per_cycle][pair_count];
    static uint16_t pairs[pair_count];
    static uint8_t buffer[screen_bytes];
    load_shipped_flag();
    for (int k = 0; k < phases_per_cycle; ++k)
        for (int16_t r = 0; r < flag_height; ++r)
            for (int16_t c = 0; c < flag_width; ++c) {
                literal_pair pair = literal_pixel(phase_of_frame(k), r, c);
                places[k][r * flag_width + c] = uint16_t(pair.y * screen_width + pair.x);
            }
    for (int i = 0; i < pair_count; ++i)
        pairs[i] = uint16_t((192 + i % 64) * 0x0101);
    int k = 0;
    for (auto _ : state) {
        memset(buffer, 0, screen_bytes);
#pragma GCC unroll 8
        for (int i = 0; i < pair_count; ++i)
            memcpy(buffer + places[k][i], &pairs[i], sizeof pairs[i]);
        memcpy(video_memory, buffer, screen_bytes);
        benchmark::ClobberMemory();
        k = (k + 1) % phases_per_cycle;
    }
}
FRAME_BENCHMARK(memory_floor);

// The window's part of a present: each index through the DAC to ARGB.
static void present_window_convert(benchmark::State& state)
{
    load_shipped_flag();
    draw_frame(0);
    static uint32_t texture[screen_bytes];
    uint32_t colours[dac_entries];
    dac_argb_table(colours);
    for (auto _ : state) {
        indices_to_pixels(video_memory, colours, texture, screen_width * 4);
        benchmark::ClobberMemory();
    }
}
FRAME_BENCHMARK(present_window_convert);
