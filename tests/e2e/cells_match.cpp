// Tells whether a terminal's screen, as tmux's capture-pane -e prints it,
// shows one of the demo's 12 frames, cell for cell, in the picture's place
// and nowhere else: flagwave-cells-match FLAG.bmp COLUMNS ROWS [--256] < SCREEN
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/common/frames.h"
#include "vga/terminal/cell_fit.h"
#include "vga/host/dac.h"
#include "vga/terminal/xterm_colours.h"
#include "wave/wave.h"

constexpr uint32_t default_colour = 0xFFFFFFFF;
constexpr uint32_t indexed = 0x1000000;  // marks a 256-colour index

struct screen_cell {
    bool half_block;
    uint32_t fg, bg;
};

using screen = std::vector<std::vector<screen_cell>>;

// 38;2;R;G;B, 38;5;N, 39 and their background twins; the rest do not matter.
static void apply_sgr(const std::vector<int>& codes, uint32_t* fg, uint32_t* bg)
{
    for (size_t i = 0; i < codes.size(); ++i) {
        int code = codes[i];
        if (code == 0) {
            *fg = *bg = default_colour;
        } else if (code == 39) {
            *fg = default_colour;
        } else if (code == 49) {
            *bg = default_colour;
        } else if ((code == 38 || code == 48) && i + 1 < codes.size()) {
            uint32_t* target = code == 38 ? fg : bg;
            if (codes[i + 1] == 2 && i + 4 < codes.size()) {
                *target = uint32_t(codes[i + 2] << 16 | codes[i + 3] << 8 | codes[i + 4]);
                i += 4;
            } else if (codes[i + 1] == 5 && i + 2 < codes.size()) {
                *target = indexed | uint32_t(codes[i + 2]);
                i += 2;
            }
        }
    }
}

static screen read_screen(FILE* in)
{
    screen rows(1);
    uint32_t fg = default_colour, bg = default_colour;
    int c;
    while ((c = getc(in)) != EOF) {
        if (c == '\n') {
            rows.emplace_back();
        } else if (c == 0x1B) {
            if (getc(in) != '[')
                continue;
            std::vector<int> codes(1, 0);
            while ((c = getc(in)) != EOF && !(c >= 0x40 && c <= 0x7E)) {
                if (c == ';')
                    codes.push_back(0);
                else if (c >= '0' && c <= '9')
                    codes.back() = codes.back() * 10 + (c - '0');
            }
            if (c == 'm')
                apply_sgr(codes, &fg, &bg);
        } else {
            // One character a column; "▀" is E2 96 80.
            bool half_block = c == 0xE2;
            int rest = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            int b1 = rest > 0 ? getc(in) : 0, b2 = rest > 1 ? getc(in) : 0;
            for (int i = 2; i < rest; ++i)
                getc(in);
            half_block = half_block && b1 == 0x96 && b2 == 0x80;
            rows.back().push_back({half_block, fg, bg});
        }
    }
    return rows;
}

static const screen_cell* cell_at(const screen& rows, int column, int row)
{
    if (row >= int(rows.size()) || column >= int(rows[size_t(row)].size()))
        return nullptr;
    return &rows[size_t(row)][size_t(column)];
}

int main(int argc, char** argv)
{
    bool colours_256 = argc == 5 && strcmp(argv[4], "--256") == 0;
    if (argc != 4 && !colours_256) {
        fprintf(stderr, "usage: flagwave-cells-match FLAG.bmp COLUMNS ROWS [--256] < SCREEN\n");
        return 2;
    }
    start_frames(argv[1]);
    cell_rect place = fit_cells(atoi(argv[2]), atoi(argv[3]));
    screen rows = read_screen(stdin);

    long outside = 0;
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < int(rows[size_t(row)].size()); ++column) {
            bool inside = column >= place.left && column < place.left + place.width
                       && row >= place.top && row < place.top + place.height;
            outside += !inside && rows[size_t(row)][size_t(column)].half_block;
        }
    }
    if (outside) {
        printf("%ld half blocks lie outside the picture\n", outside);
        return 1;
    }

    uint32_t colours[dac_entries];
    dac_argb_table(colours);
    for (uint32_t& colour : colours) {
        colour &= 0xFFFFFF;
        if (colours_256)
            colour = indexed | nearest_256_colour(uint8_t(colour >> 16), uint8_t(colour >> 8),
                                                  uint8_t(colour));
    }
    std::vector<half_block> expected(size_t(place.width * place.height));
    long best_mismatch = -1;
    for (int k = 0; k < phases_per_cycle; ++k) {
        sample_cells(draw_frame(phase_of_frame(k)), colours, place, expected.data());
        long mismatch = 0;
        for (int y = 0; y < place.height; ++y) {
            for (int x = 0; x < place.width; ++x) {
                const screen_cell* got = cell_at(rows, place.left + x, place.top + y);
                const half_block& want = expected[size_t(y * place.width + x)];
                bool same = got && got->half_block && got->fg == want.top && got->bg == want.bottom;
                mismatch += !same;
            }
        }
        if (mismatch == 0) {
            printf("the terminal shows frame %03d\n", phase_of_frame(k));
            return 0;
        }
        if (best_mismatch < 0 || mismatch < best_mismatch)
            best_mismatch = mismatch;
    }
    printf("the terminal shows no frame: the nearest differs in %ld of %d cells\n", best_mismatch,
           place.width * place.height);
    return 1;
}
