// flagwave-make-fixed-tables OUT: works out the integer renderer's tables
// (wave/fixed_tables.h) from the wave's own arithmetic and writes them to
// OUT as C++. Every pixel of every phase is then checked in both tones; if
// even one would come out differently, nothing is written and the exit
// status is 1, which fails the build.
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "wave/fixed_tables.h"
#include "wave/wave_math.h"

namespace {

constexpr long fixed_one = 256;  // 8 fractional bits

row_part rows[row_part_count];        // the tables as they are being made
column_part columns[column_part_count];
long nearest_row[row_part_count];     // each wave to the nearest 1/256, where the search starts
long nearest_column[column_part_count];

// The background shade that the pixels of a row angle step and a column
// angle step need, -1 where no pixel of the cycle has that pair.
std::vector<int> wanted(size_t(row_part_count) * column_part_count, -1);

int& wanted_shade(int i, int j)
{
    return wanted[size_t(i) * column_part_count + size_t(j)];
}

// Places, and what each pair of angle steps asks of the shades.
bool gather()
{
    for (int k = 0; k < phases_per_cycle; ++k) {
        int16_t phase = phase_of_frame(k);
        int16_t first = first_step(phase);
        double row_waves[fixed_rows], column_waves[fixed_columns];
        for (int16_t r = 0; r < fixed_rows; ++r) {
            row_waves[r] = wave_value(phase, r);
            rows[first + r].x_shift = place(0, x_shift_of(row_waves[r]));
            nearest_row[first + r] = lround(fixed_one * (background_base - row_waves[r]));
        }
        for (int16_t c = 0; c < fixed_columns; ++c) {
            column_waves[c] = wave_value(phase, c);
            columns[first + c].place =
                uint16_t(place(0, y_shift_of(column_waves[c])) * screen_width + first + c);
            nearest_column[first + c] = lround(-fixed_one * column_waves[c]);
        }
        for (int16_t r = 0; r < fixed_rows; ++r)
            for (int16_t c = 0; c < fixed_columns; ++c) {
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
        columns[j].shade = uint16_t(-value[size_t(row_part_count + j)]);
        *moved += -value[size_t(row_part_count + j)] != nearest_column[j];
    }
    return true;
}

// Every pixel of the cycle, worked out in full as every other renderer
// does it, against the tables as draw_wave_fixed reads them.
long count_wrong_pixels()
{
    long wrong = 0;
    for (int k = 0; k < phases_per_cycle; ++k) {
        int16_t phase = phase_of_frame(k);
        int16_t first = first_step(phase);
        for (int16_t r = 0; r < fixed_rows; ++r) {
            double row_wave = wave_value(phase, r);
            const row_part& row = rows[first + r];
            for (int16_t c = 0; c < fixed_columns; ++c) {
                double column_wave = wave_value(phase, c);
                const column_part& column = columns[first + c];
                int16_t x = place(c, x_shift_of(row_wave));
                int16_t y = place(r, y_shift_of(column_wave));
                int32_t offset = fixed_row_place(r, first, row.x_shift) + column.place;
                bool right = pair_on_screen(x, y) && offset == int32_t(y) * screen_width + x;
                for (bool foreground : {false, true})
                    right = right && fixed_colour(row.shade, column.shade, foreground)
                                         == uint8_t(shade(foreground, row_wave, column_wave));
                if (!right && wrong++ < 10)
                    fprintf(stderr, "flagwave-make-fixed-tables: phase %d, row %d, column %d: the "
                            "tables draw it otherwise\n", phase, r, c);
            }
        }
    }
    return wrong;
}

// Written whole under a temporary name, then renamed, so that a failed
// write leaves no half a table for the build to compile.
bool write_tables(const char* path)
{
    std::string temporary = std::string(path) + ".part";
    FILE* out = fopen(temporary.c_str(), "w");
    if (!out) {
        perror(temporary.c_str());
        return false;
    }
    fprintf(out, "// Made by flagwave-make-fixed-tables from wave/wave_math.h, and checked by it\n"
                 "// against that arithmetic for every pixel of every phase, in both tones.\n"
                 "#include \"wave/fixed_tables.h\"\n\n"
                 "const row_part row_parts[row_part_count] = {\n");
    for (int i = 0; i < row_part_count; ++i)
        fprintf(out, "%s{0x%04x, %d},%s", i % 6 ? " " : "    ", rows[i].shade, rows[i].x_shift,
                i % 6 == 5 || i == row_part_count - 1 ? "\n" : "");
    fprintf(out, "};\n\nconst column_part column_parts[column_part_count] = {\n");
    for (int j = 0; j < column_part_count; ++j)
        fprintf(out, "%s{0x%04x, %u},%s", j % 6 ? " " : "    ", columns[j].shade, columns[j].place,
                j % 6 == 5 || j == column_part_count - 1 ? "\n" : "");
    fprintf(out, "};\n");
    bool written = !ferror(out);
    written = fclose(out) == 0 && written;
    if (!written || rename(temporary.c_str(), path) != 0) {
        perror(path);
        remove(temporary.c_str());
        return false;
    }
    return true;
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
    if (long wrong = count_wrong_pixels(); wrong != 0) {
        fprintf(stderr, "flagwave-make-fixed-tables: %ld pixels would be wrong, so no tables\n",
                wrong);
        return 1;
    }
    if (!write_tables(argv[1]))
        return 1;
    printf("flagwave-make-fixed-tables: %zu bytes, %d shades moved from the nearest 8.8 value; "
           "%d pixels of %d phases checked in both tones\n",
           sizeof rows + sizeof columns, moved, fixed_rows * fixed_columns * phases_per_cycle,
           phases_per_cycle);
    return 0;
}
