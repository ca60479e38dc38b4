// The integer renderer's tables: for every angle the waves take over the
// cycle, a row's part and a column's part of a pixel's place and shade.
// The build makes them from wave/wave_math.h and fails unless they give
// every pixel of every phase, in both tones, exactly as it does.
#pragma once

#include <stdint.h>

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "wave/wave_math.h"
#include "wave/wave.h"

// A wave value depends on its angle alone, and every angle of the cycle is
// a whole number of angle steps, so the phases share one table.
constexpr int16_t steps_per_phase = phase_step / angle_step;
constexpr int16_t fixed_rows = default_flag_height;
constexpr int16_t fixed_columns = default_flag_width;
constexpr int16_t last_first_step = (phases_per_cycle - 1) * steps_per_phase;
constexpr int16_t row_part_count = last_first_step + fixed_rows;
constexpr int16_t column_part_count = last_first_step + fixed_columns;

// Shades are 8.8 fixed point: the high byte of a row's shade plus a
// column's, added in 16 bits, is the pixel's background shade. Rounding
// each wave to the nearest 1/256 would truncate the other way at near
// cancellations; the build moves entries until no pixel does.
struct row_part {
    uint16_t shade;
    int16_t x_shift;  // whole pixels the row's pixels move right
};
struct column_part {
    uint16_t shade;
    uint16_t place;  // whole rows of the column's shift * 320, plus its angle step
};

extern const row_part row_parts[row_part_count];
extern const column_part column_parts[column_part_count];

// The angle step of row 0 and of column 0 at a phase of the cycle.
constexpr int16_t first_step(int16_t phase)
{
    return int16_t(phase / angle_step);
}

inline uint8_t fixed_colour(uint16_t row_shade, uint16_t column_shade, bool foreground)
{
    auto background = uint8_t(uint16_t(row_shade + column_shade) >> 8);
    return uint8_t(background + (foreground ? foreground_lift : 0));
}

// Row r's part of its pixels' offsets when row 0's angle step is first:
// with a column's place it makes y * 320 + x. The place counts the
// column's angle step rather than its index, so the row takes first away,
// and row 0 of a late phase comes out below 0.
constexpr int32_t fixed_row_place(int16_t r, int16_t first, int16_t x_shift)
{
    return int32_t(r) * screen_width + x_shift - first;
}
