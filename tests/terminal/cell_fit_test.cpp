// Where the picture goes on terminals of several sizes, and which pixels
// its cells show.
#include "vga/terminal/half_blocks.h"

#include "vga/back_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct fit_case {
    int columns, rows;
    cell_rect expected;
};

// A cell is one pixel wide and two tall, so 4:3 is 8 columns to 3 rows.
const fit_case fit_cases[] = {
    {200, 66, {13, 0, 173, 65}},   // wide: the height sets the size
    {80, 24, {9, 0, 61, 23}},
    {81, 31, {0, 0, 80, 30}},      // exactly 4:3 once the last column and row are left out
    {40, 100, {0, 42, 39, 14}},    // tall: the width sets it, centred down the screen
    // Never wider than the picture's 320 pixels, nor taller than 4:3 of that.
    {321, 121, {0, 0, 320, 120}},
    {500, 200, {89, 39, 320, 120}},
    {500, 121, {89, 0, 320, 120}},
    {500, 120, {91, 0, 317, 119}},
    {65535, 65535, {32607, 32707, 320, 120}},
    {3, 2, {0, 0, 0, 0}},          // too small for a cell
    {1, 1, {0, 0, 0, 0}},
    {0, 0, {0, 0, 0, 0}},
};

TEST(fit_cells, places_the_picture)
{
    for (const fit_case& test : fit_cases) {
        cell_rect got = fit_cells(test.columns, test.rows);
        EXPECT_EQ(got.left, test.expected.left) << test.columns << "x" << test.rows;
        EXPECT_EQ(got.top, test.expected.top) << test.columns << "x" << test.rows;
        EXPECT_EQ(got.width, test.expected.width) << test.columns << "x" << test.rows;
        EXPECT_EQ(got.height, test.expected.height) << test.columns << "x" << test.rows;
    }
}

TEST(fit_cells, never_reaches_the_last_column_or_row_nor_grows_past_the_picture)
{
    const int sizes[] = {1, 2, 9, 24, 67, 121, 122, 200, 321, 322, 1000, 4000, 65535};
    for (int columns = 1; columns <= 400; columns += 7) {
        for (int rows = 1; rows <= 150; rows += 5) {
            cell_rect got = fit_cells(columns, rows);
            if (got.width == 0)
                continue;
            EXPECT_LE(got.left + got.width, columns - 1) << columns << "x" << rows;
            EXPECT_LE(got.top + got.height, rows - 1) << columns << "x" << rows;
        }
    }
    // At most a column for each of the picture's 320 pixels across, and so
    // 120 rows at 4:3: never more cells than the picture has pixels.
    for (int columns : sizes) {
        for (int rows : sizes) {
            cell_rect got = fit_cells(columns, rows);
            EXPECT_LE(got.width, 320) << columns << "x" << rows;
            EXPECT_LE(got.height, 120) << columns << "x" << rows;
            EXPECT_LE(got.width * got.height, screen_bytes) << columns << "x" << rows;
        }
    }
    EXPECT_GE(max_picture_cells, 320 * 120);
}

struct sample_case {
    int x, width;
    int expected;
};

TEST(nearest_source_pixel, is_the_one_under_the_middle)
{
    const sample_case columns[] = {{0, 320, 0}, {319, 320, 319}, {0, 160, 1}, {159, 160, 319},
                                   {0, 173, 0}, {172, 173, 319}, {0, 1, 160}};
    for (const sample_case& test : columns)
        EXPECT_EQ(nearest_source_pixel(test.x, test.width, 320), test.expected)
            << test.x << " of " << test.width;
    // 240 rows for 200: rows 0 to 6 show 0, 1, 2, 2, 3, 4, 5; of 720, the
    // four rows 0 to 3 show row 0.
    const sample_case rows[] = {{0, 200, 0}, {199, 200, 199}, {0, 100, 1},   {129, 130, 199},
                                {1, 240, 1}, {3, 240, 2},     {6, 240, 5},   {239, 240, 199},
                                {3, 720, 0}, {4, 720, 1},     {719, 720, 199}};
    for (const sample_case& test : rows)
        EXPECT_EQ(nearest_source_pixel(test.x, test.width, 200), test.expected)
            << test.x << " of " << test.width;
}

// Each pixel's value is its own place, so the cells tell where they sampled.
TEST(sample_cells, puts_the_upper_row_in_top_and_the_lower_in_bottom_or_one_row_in_both)
{
    std::vector<uint8_t> pixels(screen_bytes);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            pixels[size_t(y * screen_width + x)] = uint8_t(x == 160 ? y : 0);
    uint32_t colours[dac_entries];
    for (int i = 0; i < dac_entries; ++i)
        colours[i] = uint32_t(1000 + i);
    cell_rect place = {7, 3, 1, 4};
    struct {
        glyph_set glyphs;
        half_block expected[4];
    } cases[] = {
        // Eight pixel rows of 25 source rows each.
        {glyphs_blocks, {{1012, 1037}, {1062, 1087}, {1112, 1137}, {1162, 1187}}},
        // Four of 50, each the whole cell.
        {glyphs_spaces, {{1025, 1025}, {1075, 1075}, {1125, 1125}, {1175, 1175}}},
    };
    for (const auto& test : cases) {
        half_block cells[4];
        sample_cells(pixels.data(), colours, place, test.glyphs, cells);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cells[i].top, test.expected[i].top) << "cell " << i;
            EXPECT_EQ(cells[i].bottom, test.expected[i].bottom) << "cell " << i;
        }
    }
}

}  // namespace
