// Tells whether a terminal's screen, as tmux's capture-pane -e -N prints
// it, shows one of the demo's 12 frames, cell for cell, in the picture's
// place and nowhere else:
//   flagwave-cells-match FLAG.bmp COLUMNS ROWS [--256] [--spaces] < SCREEN
// Where the picture goes, which pixels its cells show and the colours
// they are sent in are worked out here from the rules, not by the terminal
// display's own code; a 256-colour cell may show any of the xterm colours
// nearest its own.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "tools/common/frames.h"
#include "wave/wave.h"

constexpr uint32_t default_colour = 0xFFFFFFFF;
constexpr uint32_t indexed = 0x1000000;  // marks a 256-colour index

// The demo's palette: red, green, blue and grey ramps of 64 levels each,
// each 6-bit level widened to 8 bits, rounded; as 0xRRGGBB.
static uint32_t palette_colour(int index)
{
    int ramp = index / 64, level = (index % 64 * 255 + 31) / 63;
    int red = ramp == 0 || ramp == 3 ? level : 0;
    int green = ramp == 1 || ramp == 3 ? level : 0;
    int blue = ramp >= 2 ? level : 0;
    return uint32_t(red << 16 | green << 8 | blue);
}

// xterm's colour 16 to 255 as xterm defines it: a 6x6x6 cube whose levels
// are 0 and then 55 + 40 k, followed by 24 greys from 8 in steps of 10.
static uint32_t xterm_colour(int index)
{
    if (index >= 232)
        return uint32_t(8 + 10 * (index - 232)) * 0x010101;
    auto level = [](int k) { return uint32_t(k ? 55 + 40 * k : 0); };
    int cube = index - 16;
    return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

static int squared_distance(uint32_t a, uint32_t b)
{
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        distance += d * d;
    }
    return distance;
}

// For each palette index, which of xterm's colours it may be sent as: the
// nearest to a grey of all 240, to any other colour of the cube's 216.
static std::vector<std::vector<bool>> nearest_xterm_colours()
{
    std::vector<std::vector<bool>> nearest(256, std::vector<bool>(256));
    for (int i = 0; i < 256; ++i) {
        uint32_t colour = palette_colour(i);
        bool grey = (colour >> 16) == (colour & 0xFF) && (colour >> 8 & 0xFF) == (colour & 0xFF);
        int last = grey ? 255 : 231, best = -1;
        for (int x = 16; x <= last; ++x)
            if (best < 0 || squared_distance(colour, xterm_colour(x)) < best)
                best = squared_distance(colour, xterm_colour(x));
        for (int x = 16; x <= last; ++x)
            nearest[size_t(i)][size_t(x)] = squared_distance(colour, xterm_colour(x)) == best;
    }
    return nearest;
}

// Whether a cell's colour as read off the screen is palette index i's.
static bool shows_index(uint32_t got, int i, bool colours_256,
                        const std::vector<std::vector<bool>>& nearest)
{
    if (!colours_256)
        return got == palette_colour(i);
    return (got & ~0xFFu) == indexed && nearest[size_t(i)][got & 0xFF];
}

// What a cell of the screen shows: its two halves' colours, or that it
// is not part of a picture at all.
struct screen_cell {
    bool picture;
    uint32_t top, bottom;
};

using screen = std::vector<std::vector<screen_cell>>;

struct place {
    int left, top, width, height;
};

// At 4:3 with a cell one pixel wide and two tall, never more than the
// picture's 320 columns (and so 120 rows), clear of the last column and
// row; as large as fits: every usable row when the room is wider than 4:3,
// every usable column otherwise, the other side rounded down; centred,
// rounded down.
static place expected_place(int columns, int rows)
{
    int across = columns - 1 < 320 ? columns - 1 : 320;
    int down = rows - 1 < 120 ? rows - 1 : 120;
    if (across <= 0 || down <= 0)
        return {0, 0, 0, 0};
    int width, height;
    if (across * 3 > 2 * down * 4) {
        height = down;
        width = 2 * down * 4 / 3;
    } else {
        width = across;
        height = across * 3 / 4 / 2;
    }
    if (width == 0 || height == 0)
        return {0, 0, 0, 0};
    return {(columns - 1 - width) / 2, (rows - 1 - height) / 2, width, height};
}

// The pixel under the centre of the i-th of count equal parts of size.
static int under_centre(int i, int count, int size)
{
    return (2 * i + 1) * size / (2 * count);
}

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

// One character a column: "▀" (E2 96 80) shows the foreground above the
// background, "▄" (E2 96 84) below it, "█" (E2 96 88) the foreground
// alone, and a space the background alone, a picture's only where it is
// not the terminal's own.
static screen_cell cell_of(int c, int b1, int b2, uint32_t fg, uint32_t bg)
{
    if (c == 0xE2 && b1 == 0x96 && b2 == 0x80)
        return {true, fg, bg};
    if (c == 0xE2 && b1 == 0x96 && b2 == 0x84)
        return {true, bg, fg};
    if (c == 0xE2 && b1 == 0x96 && b2 == 0x88)
        return {true, fg, fg};
    if (c == ' ' && bg != default_colour)
        return {true, bg, bg};
    return {false, default_colour, default_colour};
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
            int rest = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            int b1 = rest > 0 ? getc(in) : 0, b2 = rest > 1 ? getc(in) : 0;
            for (int i = 2; i < rest; ++i)
                getc(in);
            rows.back().push_back(cell_of(c, b1, b2, fg, bg));
        }
    }
    return rows;
}

static screen_cell cell_at(const screen& rows, int column, int row)
{
    if (row >= int(rows.size()) || column >= int(rows[size_t(row)].size()))
        return {false, default_colour, default_colour};
    return rows[size_t(row)][size_t(column)];
}

int main(int argc, char** argv)
{
    bool colours_256 = false, spaces = false, usage = argc < 4;
    for (int i = 4; i < argc; ++i) {
        if (strcmp(argv[i], "--256") == 0)
            colours_256 = true;
        else if (strcmp(argv[i], "--spaces") == 0)
            spaces = true;
        else
            usage = true;
    }
    if (usage) {
        fprintf(stderr, "usage: flagwave-cells-match FLAG.bmp COLUMNS ROWS [--256] [--spaces]"
                        " < SCREEN\n");
        return 2;
    }
    start_frames(argv[1]);
    place picture = expected_place(atoi(argv[2]), atoi(argv[3]));
    screen rows = read_screen(stdin);

    long outside = 0;
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < int(rows[size_t(row)].size()); ++column) {
            bool inside = column >= picture.left && column < picture.left + picture.width
                       && row >= picture.top && row < picture.top + picture.height;
            outside += !inside && rows[size_t(row)][size_t(column)].picture;
        }
    }
    if (outside) {
        printf("%ld cells of a picture lie outside its place\n", outside);
        return 1;
    }

    std::vector<std::vector<bool>> nearest = nearest_xterm_colours();
    // Two pixel rows a cell row with blocks, one with spaces.
    int halves = spaces ? 1 : 2;
    long best_mismatch = -1;
    int best_column = 0, best_row = 0;
    for (int k = 0; k < phases_per_cycle; ++k) {
        const uint8_t* frame = draw_frame(phase_of_frame(k));
        long mismatch = 0;
        int first_column = 0, first_row = 0;
        for (int y = 0; y < picture.height; ++y) {
            int upper = under_centre(halves * y, halves * picture.height, 200);
            int lower = under_centre(halves * y + halves - 1, halves * picture.height, 200);
            for (int x = 0; x < picture.width; ++x) {
                int column = under_centre(x, picture.width, 320);
                screen_cell got = cell_at(rows, picture.left + x, picture.top + y);
                bool same = got.picture
                         && shows_index(got.top, frame[upper * 320 + column], colours_256, nearest)
                         && shows_index(got.bottom, frame[lower * 320 + column], colours_256,
                                        nearest);
                if (!same && mismatch++ == 0) {
                    first_column = picture.left + x;
                    first_row = picture.top + y;
                }
            }
        }
        if (mismatch == 0) {
            printf("the terminal shows frame %03d\n", phase_of_frame(k));
            return 0;
        }
        if (best_mismatch < 0 || mismatch < best_mismatch) {
            best_mismatch = mismatch;
            best_column = first_column;
            best_row = first_row;
        }
    }
    printf("the terminal shows no frame: the nearest differs in %ld of %d cells, first at "
           "column %d, row %d\n",
           best_mismatch, picture.width * picture.height, best_column + 1, best_row + 1);
    return 1;
}
