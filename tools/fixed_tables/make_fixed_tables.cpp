// flagwave-make-fixed-tables OUT: works out the renderer's tables
// (wave/fixed_tables.h) from the wave's arithmetic (wave_math.h) and writes
// them to OUT as C++. Every pixel of every phase is then drawn in both
// tones as the renderer reads the tables, and checked against the
// arithmetic; if even one would come out differently, nothing is written
// and the exit status is 1, which fails the build.
#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/common/atomic_file.h"
#include "tools/fixed_tables/wave_math.h"
#include "wave/fixed_tables.h"

namespace {

constexpr long fixed_one = 256;  // 8 fractional bits

row_part rows[row_part_count];        // row_parts as they are being made
uint16_t shades[column_part_count];   // column_shades likewise
uint16_t places[column_part_count];   // column_places likewise
int32_t steps[column_part_count];     // column_steps likewise

long column_values[column_part_count];  // each column's 8.8 shade as the search leaves it
int16_t column_rows[column_part_count];  // and its whole rows of shift
long nearest_row[row_part_count];        // each wave to the nearest 1/256, where the search starts
long nearest_column[column_part_count];  // likewise for each column

// The background shade that the pixels of a row angle step and a column
// angle step need, -1 where no pixel of the cycle has that pair.
std::vector<int> wanted(size_t(row_part_count) * column_part_count, -1);

int& wanted_shade(int i, int j)
{
    return wanted[size_t(i) * column_part_count + size_t(j)];
}

// Shifts, and what each pair of angle steps asks of the shades.
bool gather()
{
    for (int16_t k = 0; k < phases_per_cycle; ++k) {
        int16_t phase = phase_of_frame(k);
        int16_t first = first_step(k);
        double row_waves[flag_height], column_waves[flag_width];
        for (int16_t r = 0; r < flag_height; ++r) {
            row_waves[r] = wave_value(phase, r);
            rows[first + r].x_shift = place(0, x_shift_of(row_waves[r]));
            nearest_row[first + r] = lround(fixed_one * (background_base - row_waves[r]));
        }
        for (int16_t c = 0; c < flag_width; ++c) {
            column_waves[c] = wave_value(phase, c);
            column_rows[first + c] = place(0, y_shift_of(column_waves[c]));
            nearest_column[first + c] = lround(-fixed_one * column_waves[c]);
        }
        for (int16_t r = 0; r < flag_height; ++r)
            for (int16_t c = 0; c < flag_width; ++c) {
                int background = shade(false, row_waves[r], column_waves[c]);
                int& wanted_here = wanted_shade(first + r, first + c);
                bool shared = wanted_here < 0 || wanted_here == background;
                if (background < 0 || background > 255 || !shared) {
                    fprintf(stderr,
                            "flagwave-make-fixed-tables: phase %d, row %d, column %d: shade %d is "
                            "not one byte that every phase with these angles shares\n",
                            phase, r, c, background);
                    return false;
                }
                wanted_here = background;
            }
    }
    return true;
}

// Each pixel bounds its row's shade plus its column's to its shade's 256
// values: with x the row's and w minus the column's, 256 s <= x - w <=
// 256 s + 255. Such difference constraints are met by shortest paths,
// found here by Bellman-Ford from the nearest values; a cycle that keeps
// shortening means that no 8.8 table exists.
bool solve(int* moved)
{
    struct edge {
        int from, to;
        long weight;
    };
    std::vector<edge> edges;
    for (int i = 0; i < row_part_count; ++i)
        for (int j = 0; j < column_part_count; ++j)
            if (int s = wanted_shade(i, j); s >= 0) {
                int w = row_part_count + j;
                edges.push_back({w, i, fixed_one * s + fixed_one - 1});
                edges.push_back({i, w, -fixed_one * s});
            }
    std::vector<long> value(size_t(row_part_count + column_part_count));
    for (int i = 0; i < row_part_count; ++i)
        value[size_t(i)] = nearest_row[i];
    for (int j = 0; j < column_part_count; ++j)
        value[size_t(row_part_count + j)] = -nearest_column[j];
    bool changed = true;
    for (size_t pass = 0; changed && pass <= value.size(); ++pass) {
        changed = false;
        for (const edge& e : edges)
            if (value[size_t(e.from)] + e.weight < value[size_t(e.to)]) {
                value[size_t(e.to)] = value[size_t(e.from)] + e.weight;
                changed = true;
            }
    }
    if (changed) {
        fprintf(stderr, "flagwave-make-fixed-tables: no 8.8 shades give every pixel its shade\n");
        return false;
    }
    *moved = 0;
    for (int i = 0; i < row_part_count; ++i) {
        rows[i].shade = uint16_t(value[size_t(i)]);
        *moved += value[size_t(i)] != nearest_row[i];
    }
    for (int j = 0; j < column_part_count; ++j) {
        column_values[j] = -value[size_t(row_part_count + j)];
        *moved += column_values[j] != nearest_column[j];
    }
    return true;
}

// The columns' parts, and from each column to the next the change in
// shade, in the high half, and in place: its rows of shift and one pixel.
void make_column_tables()
{
    for (int j = 0; j < column_part_count; ++j) {
        shades[j] = uint16_t(column_values[j]);
        places[j] = uint16_t(column_rows[j] * screen_width + j);
    }
    for (int j = 0; j + 1 < column_part_count; ++j) {
        long shade_step = column_values[j + 1] - column_values[j];
        long place_step = (column_rows[j + 1] - column_rows[j]) * screen_width + 1;
        steps[j] = int32_t(shade_step * 65536 + place_step);
    }
    steps[column_part_count - 1] = 0;
}

// Whether the tables, read the one way or the other, put a pixel where
// and in the shades that the arithmetic does.
bool drawn_right(uint16_t place, uint8_t background, uint8_t foreground, int16_t x, int16_t y,
                 double row_wave, double column_wave)
{
    return pair_on_screen(x, y) && place == y * screen_width + x
        && background == uint8_t(shade(false, row_wave, column_wave))
        && foreground == uint8_t(shade(true, row_wave, column_wave));
}

// Every pixel of the cycle, worked out in full, against the tables read
// as the row loops read them: by parts, and by walking.
long count_wrong_pixels()
{
    long wrong = 0;
    for (int16_t k = 0; k < phases_per_cycle; ++k) {
        int16_t phase = phase_of_frame(k);
        int16_t first = first_step(k);
        for (int16_t r = 0; r < flag_height; ++r) {
            double row_wave = wave_value(phase, r);
            const row_part& row = rows[first + r];
            uint16_t row_offset = row_place(row, r, first);
            uint32_t walk =
                walk_word(row.shade, shades[first], uint16_t(row_offset + places[first]));
            for (int16_t c = 0; c < flag_width; ++c) {
                int j = first + c;
                double column_wave = wave_value(phase, c);
                int16_t x = place(c, x_shift_of(row_wave));
                int16_t y = place(r, y_shift_of(column_wave));
                bool right = drawn_right(uint16_t(row_offset + places[j]),
                                         pair_colour(row.shade, shades[j], false),
                                         pair_colour(row.shade, shades[j], true), x, y, row_wave,
                                         column_wave)
                    && drawn_right(walk_place(walk), walk_colour(walk, false),
                                   walk_colour(walk, true), x, y, row_wave, column_wave);
                if (!right && wrong++ < 10)
                    fprintf(stderr, "flagwave-make-fixed-tables: phase %d, row %d, column %d: the "
                            "tables draw it otherwise\n", phase, r, c);
                walk += uint32_t(steps[j]);
            }
        }
    }
    return wrong;
}

// printf into a string.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// One table as C++: its definition, then its entries, per_line to a line.
void append_table(std::string* text, const char* definition,
                  const std::vector<std::string>& entries, size_t per_line)
{
    *text += std::string("\n") + definition + " = {\n";
    for (size_t i = 0; i < entries.size(); ++i)
        *text += (i % per_line ? " " : "    ") + entries[i] + ","
            + (i % per_line == per_line - 1 || i + 1 == entries.size() ? "\n" : "");
    *text += "};\n";
}

std::string tables_source()
{
    std::string text =
        "// Made by flagwave-make-fixed-tables from the wave's arithmetic, and checked by it\n"
        "// against that arithmetic for every pixel of every phase, in both tones.\n"
        "#include \"wave/fixed_tables.h\"\n";
    std::vector<std::string> entries;
    for (const row_part& row : rows)
        entries.push_back(formatted("{0x%04x, %d}", row.shade, row.x_shift));
    append_table(&text, "const row_part row_parts[row_part_count]", entries, 6);
    entries.clear();
    for (uint16_t shade : shades)
        entries.push_back(formatted("0x%04x", shade));
    append_table(&text, "const uint16_t column_shades[column_part_count]", entries, 8);
    entries.clear();
    for (uint16_t place : places)
        entries.push_back(formatted("%u", place));
    append_table(&text, "const uint16_t column_places[column_part_count]", entries, 8);
    entries.clear();
    for (int32_t step : steps)
        entries.push_back(formatted("%d", step));
    append_table(&text, "const int32_t column_steps[column_part_count]", entries, 6);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    static_assert(phase_step % angle_step == 0, "a phase must move the angles by whole steps");
    if (argc != 2) {
        fprintf(stderr, "usage: flagwave-make-fixed-tables OUT\n");
        return 2;
    }
    int moved = 0;
    if (!gather() || !solve(&moved))
        return 1;
    make_column_tables();
    if (long wrong = count_wrong_pixels(); wrong != 0) {
        fprintf(stderr, "flagwave-make-fixed-tables: %ld pixels would be wrong, so no tables\n",
                wrong);
        return 1;
    }
    // Whole or not at all, so that a failed write leaves the build no half
    // a table to compile.
    std::string source = tables_source();
    atomic_file out;
    if (!write_atomic(&out, argv[1], source.data(), source.size(), true) || !commit_atomic(&out)) {
        fprintf(stderr, "flagwave-make-fixed-tables: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    printf("flagwave-make-fixed-tables: %zu bytes, %d shades moved from the nearest 8.8 value; "
           "%d pixels of %d phases checked in both tones\n",
           sizeof rows + sizeof shades + sizeof places + sizeof steps, moved,
           flag_width * flag_height * phases_per_cycle, phases_per_cycle);
    return 0;
}
