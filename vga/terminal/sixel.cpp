/*
 * Turns a 320x200 indexed picture into one sixel image, written as text codes into the caller's
 * vector. The frame's palette goes out first, then the bands from top to bottom. For each band the
 * pixels are sorted into one row of bits for each colour, and these rows are then sent one over
 * another, run-length coded. The bits live in static buffers that each band reuses, so two frames
 * cannot be made at once.
 */
#include "vga/terminal/sixel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vga/back_buffer.h"

constexpr int band_rows = 6;
constexpr int shortest_run = 4;  // "!4~" is shorter than "~~~~", "!3~" no shorter than "~~~"

// The 8-bit level xterm shows for a percent.
static int level_of_percent(int percent)
{
    // 50 percent gives 32767, whose top 8 bits are 127; 51 gives 130. So level 128 is sent as 50.
    return (percent * 65535 / 100) >> 8;
}

int sixel_percent(int level)
{
    int best = 0;
    // Only a strictly nearer percent replaces the best, so a tie keeps the lower: level 1 lies
    // between 0 (from 0) and 2 (from 1), and gives 0.
    for (int percent = 1; percent <= 100; ++percent)
        if (abs(level_of_percent(percent) - level) < abs(level_of_percent(best) - level))
            best = percent;
    return best;
}

// A row here is meaningful only while in_band is set for its colour; otherwise it holds leftovers
// of an earlier band.
static uint8_t band_bits[dac_entries][screen_width];  // each colour's sixels in the band being made
static bool in_band[dac_entries];                      // which colours the band holds

static void append(std::vector<char>* out, const char* text)
{
    out->insert(out->end(), text, text + strlen(text));
}

static void append_run(std::vector<char>* out, char sixel, int count)
{
    if (count >= shortest_run) {
        char codes[24];
        snprintf(codes, sizeof codes, "!%d%c", count, sixel);
        append(out, codes);
    } else {
        out->insert(out->end(), size_t(count), sixel);
    }
}

// One colour's sixels across the band, enlarged scale times; what is
// left blank at the end need not be sent.
static void append_colour_row(std::vector<char>* out, const uint8_t* bits, int scale)
{
    // Blank sixels before the last drawn one must stay, since they move the later ones into place.
    int end = screen_width;
    while (end > 0 && bits[end - 1] == 0)
        --end;
    for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[x + run] == bits[x])
            ++run;
        // Six bits added to '?' give '?' to '~'. Three equal columns of 63 at scale 2 become
        // "!6~".
        append_run(out, char('?' + bits[x]), run * scale);
        x += run;
    }
}

static void append_palette(std::vector<char>* out, const uint8_t* pixels, const uint32_t* colours)
{
    bool used[dac_entries] = {};
    for (int i = 0; i < screen_width * screen_height; ++i)
        used[pixels[i]] = true;
    for (int index = 0; index < dac_entries; ++index) {
        if (!used[index])
            continue;
        uint32_t colour = colours[index];
        char codes[64];
        snprintf(codes, sizeof codes, "#%d;2;%d;%d;%d", index, sixel_percent(int(colour >> 16 & 0xFF)),
                 sixel_percent(int(colour >> 8 & 0xFF)), sixel_percent(int(colour & 0xFF)));
        append(out, codes);
    }
}

static void append_band(std::vector<char>* out, const uint8_t* pixels, int first_row, int height,
                        int scale)
{
    // Clearing the flags is enough: a colour's bits are zeroed when the band first meets it.
    memset(in_band, 0, sizeof in_band);
    for (int bit = 0; bit < band_rows && first_row + bit < height; ++bit) {
        // Rows are counted in the enlarged image: at scale 1, 240 of them draw on 200 picture
        // rows, so some repeat.
        int source = nearest_source_pixel(first_row + bit, height, screen_height);
        const uint8_t* row = pixels + source * screen_width;
        for (int x = 0; x < screen_width; ++x) {
            uint8_t index = row[x];
            if (!in_band[index]) {
                in_band[index] = true;
                memset(band_bits[index], 0, sizeof band_bits[index]);
            }
            // The lowest bit is the band's top row.
            band_bits[index][x] = uint8_t(band_bits[index][x] | 1 << bit);
        }
    }
    bool first = true;
    for (int index = 0; index < dac_entries; ++index) {
        if (!in_band[index])
            continue;
        char codes[16];
        // "$" goes back to the band's left edge, so the next colour fills in the gaps of those
        // before.
        snprintf(codes, sizeof codes, "%s#%d", first ? "" : "$", index);
        append(out, codes);
        append_colour_row(out, band_bits[index], scale);
        first = false;
    }
}

void sixel_frame(const uint8_t* pixels, const uint32_t* colours, pixel_place place,
                 std::vector<char>* out)
{
    out->clear();
    if (place.scale <= 0)
        return;
    int width = shown_width(place.scale), height = shown_height(place.scale);
    char codes[64];
    // Aspect 1:1 from the raster attributes; pixels not drawn keep what
    // was there, and every one is drawn.
    snprintf(codes, sizeof codes, "\x1B[%d;%dH\x1BP0;1;0q\"1;1;%d;%d", place.row + 1,
             place.column + 1, width, height);
    append(out, codes);
    append_palette(out, pixels, colours);
    for (int first_row = 0; first_row < height; first_row += band_rows) {
        // "-" starts the next band, so it goes only between bands.
        if (first_row > 0)
            append(out, "-");
        append_band(out, pixels, first_row, height, place.scale);
    }
    append(out, "\x1B\\");
}
