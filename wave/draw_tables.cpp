#include "wave/draw_tables.h"

#include "image/flag.h"
#include "vga/back_buffer.h"
#include "wave/draw_rows.h"
#include "wave/wave_math.h"

constexpr int table_rows = default_flag_height;
constexpr int table_columns = default_flag_width;

// Over the cycle each row's shift moves all its pixels alike, and so does
// each column's, so a pixel's offset is its row's part plus its column's.
// Its foreground shade is its background shade a ramp higher.
struct phase_table {
    uint16_t row_offsets[table_rows];        // r * 320 + the row's x shift
    uint16_t column_offsets[table_columns];  // the column's y shift * 320 + c
    uint8_t shades[table_rows * table_columns];  // background shade of each pixel
};

enum table_state : uint8_t { not_built, built, not_separable };

static phase_table tables[phases_per_cycle];     // one for each phase of the cycle
static table_state states[phases_per_cycle];     // what each of tables holds

// Builds the table, then checks it against every pixel worked out in full.
// False where it would draw anything differently, even one pixel: such a
// phase is drawn as it comes.
static bool build_table(phase_table& table, int16_t phase)
{
    static double column_waves[table_columns];
    for (int16_t c = 0; c < table_columns; ++c) {
        column_waves[c] = wave_value(phase, c);
        table.column_offsets[c] = uint16_t(place(0, y_shift_of(column_waves[c])) * screen_width + c);
    }
    for (int16_t r = 0; r < table_rows; ++r) {
        double row_wave = wave_value(phase, r);
        double x_shift = x_shift_of(row_wave);
        table.row_offsets[r] = uint16_t(r * screen_width + place(0, x_shift));
        for (int16_t c = 0; c < table_columns; ++c) {
            int16_t x = place(c, x_shift);
            int16_t y = place(r, y_shift_of(column_waves[c]));
            int16_t background = shade(false, row_wave, column_waves[c]);
            int16_t foreground = shade(true, row_wave, column_waves[c]);
            if (!pair_on_screen(x, y) || y * screen_width + x != table.row_offsets[r] + table.column_offsets[c]
                || uint8_t(foreground) != uint8_t(background + foreground_lift))
                return false;
            table.shades[r * table_columns + c] = uint8_t(background);
        }
    }
    return true;
}

void draw_wave_tables(int16_t phase)
{
    if (!phase_in_cycle(phase) || flag_width != default_flag_width || flag_height != default_flag_height) {
        draw_wave_rows(phase);
        return;
    }
    int k = phase / phase_step;
    if (states[k] == not_built)
        states[k] = build_table(tables[k], phase) ? built : not_separable;
    if (states[k] == not_separable) {
        draw_wave_rows(phase);
        return;
    }
    const phase_table& table = tables[k];
    const uint8_t* pixels = pixel_block();
    const uint8_t* shades = table.shades;
    for (int r = 0; r < table_rows; ++r, pixels += table_columns, shades += table_columns) {
        // The row's colours first, in a loop the compiler can vectorise;
        // then the stores, in drawing order so that later pairs still win.
        // Static, as a stack buffer's place varies from run to run and now
        // and then falls where its loads wait on the stores' addresses.
        static uint8_t colours[table_columns];
        for (int c = 0; c < table_columns; ++c)
            colours[c] = uint8_t(shades[c] + (pixels[c] ? foreground_lift : 0));
        uint16_t row_offset = table.row_offsets[r];
        for (int c = 0; c < table_columns; ++c)
            plot_pair_at(uint16_t(row_offset + table.column_offsets[c]), colours[c]);
    }
}
