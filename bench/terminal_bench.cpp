// What the terminal display sends for the demo's frames on a 200x66
// terminal, and what making those bytes costs: bytes_per_frame is the
// figure that matters over a slow link.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/common/frames.h"
#include "vga/terminal/cell_fit.h"
#include "vga/host/dac.h"
#include "vga/terminal/xterm_colours.h"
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

static void palette_as_sent(colour_depth depth, uint32_t colours[dac_entries])
{
    dac_argb_table(colours);
    for (int i = 0; i < dac_entries; ++i) {
        uint32_t rgb = colours[i] & 0xFFFFFF;
        colours[i] = depth == colours_24bit
                         ? rgb
                         : nearest_256_colour(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
}

// Frame after frame as the demo shows them: sampled, then sent as changes
// to the one before, or whole when state.range(1) is 1.
static void terminal_frame(benchmark::State& state)
{
    const std::vector<uint8_t>& frames = cycle();
    colour_depth depth = colour_depth(state.range(0));
    bool whole = state.range(1) != 0;
    uint32_t colours[dac_entries];
    palette_as_sent(depth, colours);
    cell_rect place = fit_cells(bench_columns, bench_rows);
    std::vector<half_block> now(size_t(place.width * place.height)), before(now.size());
    terminal_pen pen = {unknown_colour, unknown_colour};
    std::string bytes;
    const uint8_t* last = &frames[size_t(phases_per_cycle - 1) * screen_bytes];
    sample_cells(last, colours, place, before.data());
    int k = 0;
    double sent = 0;
    for (auto _ : state) {
        sample_cells(&frames[size_t(k) * screen_bytes], colours, place, now.data());
        bytes.clear();
        encode_frame(now.data(), whole ? nullptr : before.data(), place, depth, &pen, &bytes);
        benchmark::DoNotOptimize(bytes.data());
        sent += double(bytes.size());
        now.swap(before);
        k = (k + 1) % phases_per_cycle;
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(sent, benchmark::Counter::kAvgIterations);
}
BENCHMARK(terminal_frame)
    ->ArgNames({"truecolor", "whole"})
    ->Args({colours_24bit, 0})
    ->Args({colours_256, 0})
    ->Args({colours_24bit, 1})
    ->Args({colours_256, 1});
