// The renderer's tables and how a row reads them. The build makes them
// (tools/fixed_tables/) from the arithmetic of two cosines a pixel, and
// fails unless both ways of reading them below give every pixel of every
// phase, in both tones, exactly as that arithmetic does.
#pragma once

#include <stdint.h>

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "vga/palette.h"
#include "wave/wave.h"

// A wave value depends on its angle alone, and every angle of the cycle is
// a whole number of angle steps, so the phases share the tables: entry j
// is for the angle j * angle_step.
constexpr int16_t steps_per_phase = phase_step / angle_step;
constexpr int16_t last_first_step = (phases_per_cycle - 1) * steps_per_phase;
constexpr int16_t row_part_count = last_first_step + flag_height;
constexpr int16_t column_part_count = last_first_step + flag_width;

// Shades are 8.8 fixed point: the high byte of a row's shade plus a
// column's, added in 16 bits, is the pixel's background shade. Rounding
// each wave to the nearest 1/256 would truncate the other way at near
// cancellations; the build moves entries until no pixel does.
struct row_part {
    uint16_t shade;
    int16_t x_shift;  // whole pixels the row's pixels move right
};
extern const row_part row_parts[row_part_count];

// A column's parts, each in an array of its own, so that a row's run of
// them is a run of 16-bit values that a compiler works on many at a time.
extern const uint16_t column_shades[column_part_count];
// Whole rows of the column's shift * 320, plus its angle step.
extern const uint16_t column_places[column_part_count];

// Over the cycle a foreground shade is its background shade a ramp higher,
// which lets the tables keep one shade for both.
constexpr uint8_t foreground_lift = grey_ramp - red_ramp;

// The angle step of row 0 and of column 0 at frame k of the cycle.
constexpr int16_t first_step(int16_t k)
{
    return int16_t(k * steps_per_phase);
}

// Row r's part of its pairs' places when row 0's angle step is first: with
// a column's place it makes y * 320 + x, in 16 bits. The column's place
// counts its angle step rather than its index, so the row takes first away.
constexpr uint16_t row_place(const row_part& row, int16_t r, int16_t first)
{
    return uint16_t(r * screen_width + row.x_shift - first);
}

// A background shade, or the foreground's a ramp higher: by a mask rather
// than a choice, which compilers make a jump.
constexpr uint8_t tone(uint8_t background, bool foreground)
{
    return uint8_t(background + (foreground_lift & -uint8_t(foreground)));
}

constexpr uint8_t pair_colour(uint16_t row_shade, uint16_t column_shade, bool foreground)
{
    return tone(uint8_t(uint16_t(row_shade + column_shade) >> 8), foreground);
}

// The other way to read the columns: a pixel as a row is walked, the sum
// of its row's and its column's shade in the high half and its pair's
// place y * 320 + x in the low half. One column on, both change by whole
// numbers that depend on the two columns alone, so a row takes one 32-bit
// add a pixel: from column j to j + 1 by column_steps[j]. The last step,
// past every frame's last column, is 0.
extern const int32_t column_steps[column_part_count];

constexpr uint32_t walk_word(uint16_t row_shade, uint16_t column_shade, uint16_t place)
{
    return uint32_t(uint16_t(row_shade + column_shade)) << 16 | place;
}

constexpr uint16_t walk_place(uint32_t walk)
{
    return uint16_t(walk);
}

constexpr uint8_t walk_colour(uint32_t walk, bool foreground)
{
    return tone(uint8_t(walk >> 24), foreground);
}

// Row r of the flag, its pixels given, at the frame whose row 0 and column
// 0 have the angle step first. The build's source list brings it:
// wave/row_loop.cpp reads the parts; wave/row_loop_386.cpp, for DOS, where
// g++ -m16 makes slow work of that, walks.
void draw_flag_row(const uint8_t* pixels, int16_t r, int16_t first);
