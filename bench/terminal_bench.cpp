// What the terminal display sends for the demo's frames, in half blocks on a
// 200x66 terminal and as real pixels, and what making those bytes costs:
// bytes_per_frame is the figure that matters over a slow link.
#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

#include "tools/common/frames.h"
#include "vga/host/dac.h"
#include "vga/terminal/half_blocks.h"
#include "vga/terminal/kitty_graphics.h"
#include "vga/terminal/sixel.h"
#include "wave/wave.h"

constexpr int bench_columns = 200;
constexpr int bench_rows = 66;

// The cycle's frames as video memory, drawn once.
static const std::vector<uint8_t>& cycle()
{
    static std::vector<uint8_t> frames;
    if (frames.empty()) {
        start_frames(SOURCE_DIR "/assets/flag.bmp");
        frames.resize(size_t(phases_per_cycle) * screen_bytes);
        for (int k = 0; k < phases_per_cycle; ++k)
            memcpy(&frames[size_t(k) * screen_bytes], draw_frame(phase_of_frame(k)), screen_bytes);
    }
    return frames;
}

// The twelve frames of a cycle, one after another as the demo shows them,
// each sampled and then sent in one whole pass: as changes to the one
// before, or the whole screen afresh when state.range(1) is 1. An
// iteration is a cycle, so that the bytes are the same however many run.
static void terminal_frame(benchmark::State& state)
{
    const std::vector<uint8_t>& frames = cycle();
    colour_depth depth = colour_depth(state.range(0));
    bool whole = state.range(1) != 0;
    uint32_t argb[dac_entries], colours[dac_entries];
    dac_argb_table(argb);
    colours_as_sent(argb, depth, colours);
    cell_rect place = fit_cells(bench_columns, bench_rows);
    std::vector<half_block> wanted(size_t(place.width * place.height)), shown(wanted.size());
    terminal_screen screen;
    forget_screen(&screen, place, shown.data());
    const uint8_t* last = &frames[size_t(phases_per_cycle - 1) * screen_bytes];
    sample_cells(last, colours, place, glyphs_blocks, shown.data());
    screen.clear_first = false;
    code_piece piece;
    double sent = 0;
    for (auto _ : state) {
        for (int k = 0; k < phases_per_cycle; ++k) {
            if (whole)
                forget_screen(&screen, place, shown.data());
            sample_cells(&frames[size_t(k) * screen_bytes], colours, place, glyphs_blocks,
                         wanted.data());
            start_pass(&screen);
            bool more;
            do {
                more = continue_pass(wanted.data(), depth, glyphs_blocks, &screen, &piece);
                benchmark::DoNotOptimize(piece.bytes);
                sent += double(piece.size);
            } while (more);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * phases_per_cycle);
    state.counters["bytes_per_frame"] =
        benchmark::Counter(sent / phases_per_cycle, benchmark::Counter::kAvgIterations);
}
BENCHMARK(terminal_frame)
    ->ArgNames({"truecolor", "whole"})
    ->Args({colours_24bit, 0})
    ->Args({colours_256, 0})
    ->Args({colours_24bit, 1})
    ->Args({colours_256, 1});

// The same cycle as real pixels in the 4:3 shape, 320k by 240k for k of
// state.range(0): a kitty image (sent as the screen is where the terminal
// enlarges it, state.range(1) is 1, and at the picture's size otherwise),
// or a sixel image.
static void pixels_frame(benchmark::State& state, bool kitty)
{
    const std::vector<uint8_t>& frames = cycle();
    int scale = int(state.range(0));
    // Cells of 8x16 cover a scaled picture exactly; of 8x17, not.
    int cell_height = kitty && state.range(1) ? 16 : 17;
    uint32_t argb[dac_entries];
    dac_argb_table(argb);
    pixel_place place = {scale, 0, 0, 0, 0, 0, 0};
    std::vector<char> out;
    double sent = 0;
    for (auto _ : state) {
        for (int k = 0; k < phases_per_cycle; ++k) {
            const uint8_t* frame = &frames[size_t(k) * screen_bytes];
            if (kitty)
                benchmark::DoNotOptimize(kitty_frame(frame, argb, place, 8, cell_height, &out));
            else
                sixel_frame(frame, argb, place, &out);
            benchmark::DoNotOptimize(out.data());
            sent += double(out.size());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * phases_per_cycle);
    state.counters["bytes_per_frame"] =
        benchmark::Counter(sent / phases_per_cycle, benchmark::Counter::kAvgIterations);
}

static void kitty_frame_bytes(benchmark::State& state)
{
    pixels_frame(state, true);
}
BENCHMARK(kitty_frame_bytes)
    ->ArgNames({"scale", "whole_cells"})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0});

static void sixel_frame_bytes(benchmark::State& state)
{
    pixels_frame(state, false);
}
BENCHMARK(sixel_frame_bytes)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Arg(4);
