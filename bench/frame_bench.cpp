// What a frame costs: drawing it, and the whole trip to video memory.
#include <benchmark/benchmark.h>

#include "tools/common/frames.h"
#include "vga/vga.h"
#include "wave/wave.h"

static void shipped_flag()
{
    static bool loaded;
    if (!loaded)
        start_frames(SOURCE_DIR "/assets/flag.bmp");
    loaded = true;
}

static void frame(benchmark::State& state)
{
    shipped_flag();
    int k = 0;
    for (auto _ : state) {
        clear_back_buffer();
        draw_wave(frame_phase(k));
        present_back_buffer();
        k = (k + 1) % frames_per_cycle;
    }
}
BENCHMARK(frame);

static void draw_wave(benchmark::State& state)
{
    shipped_flag();
    int k = 0;
    for (auto _ : state) {
        draw_wave(frame_phase(k));
        k = (k + 1) % frames_per_cycle;
    }
}
BENCHMARK(draw_wave);
