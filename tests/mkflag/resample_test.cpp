// Where the picture lands on the flag, what area averaging makes of it,
// and the brightness scale the threshold works on.
#include <gtest/gtest.h>

#include <vector>

#include "tools/mkflag/area_average.h"
#include "tools/mkflag/fit.h"
#include "tools/mkflag/luminance.h"
#include "tools/mkflag/resample.h"

struct fit_case {
    int width, height;
    fit_mode mode;
    placement expected;
};

static const fit_case fit_cases[] = {
    {200, 120, fit_crop, {0, 0, 1, 1}},
    {400, 240, fit_pad, {0, 0, 2, 2}},
    {300, 300, fit_crop, {0, 60, 1.5, 1.5}},        // the middle 300x180
    {300, 300, fit_pad, {-100, 0, 2.5, 2.5}},       // 120x120 in the middle
    {300, 300, fit_stretch, {0, 0, 1.5, 2.5}},
    {60, 240, fit_crop, {0, 102, 0.3, 0.3}},
    {60, 240, fit_pad, {-170, 0, 2, 2}},            // flag columns 85 to 114
    {20, 12, fit_stretch, {0, 0, 0.1, 0.1}},        // enlarged
};

TEST(place_picture, each_fit_keeps_or_fills_as_it_says)
{
    for (const fit_case& c : fit_cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mode " << c.mode);
        placement got = place_picture(c.width, c.height, c.mode);
        EXPECT_DOUBLE_EQ(got.x0, c.expected.x0);
        EXPECT_DOUBLE_EQ(got.y0, c.expected.y0);
        EXPECT_DOUBLE_EQ(got.step_x, c.expected.step_x);
        EXPECT_DOUBLE_EQ(got.step_y, c.expected.step_y);
    }
}

// A picture made by a function of (x, y), read as the resampler reads.
struct drawn {
    uint8_t (*grey)(int x, int y);
    int width;
};

static void read_drawn(const void* context, int y, uint8_t* rgba)
{
    const auto* picture = static_cast<const drawn*>(context);
    for (int x = 0; x < picture->width; ++x, rgba += 4) {
        rgba[0] = rgba[1] = rgba[2] = picture->grey(x, y);
        rgba[3] = 255;
    }
}

static flag_samples* average(uint8_t (*grey)(int, int), int width, int height, fit_mode mode)
{
    static flag_samples samples;
    drawn picture = {grey, width};
    row_source rows = {width, height, &picture, read_drawn};
    resample_picture(&rows, 1, mode, &samples);
    return &samples;
}

TEST(area_average, mixes_in_linear_light)
{
    // Greys 100 and 200 in a fine checker, halved: the mean of their light is
    // level 160, where averaging the encoded values would give 150 and then 201.
    flag_samples* samples =
        average([](int x, int y) { return uint8_t((x + y) % 2 ? 200 : 100); }, 400, 240, fit_crop);
    for (int p = 0; p < flag_pixels; ++p) {
        ASSERT_DOUBLE_EQ(samples->opacity[p], 1.0) << p;
        ASSERT_EQ(luminance_level(samples->luminance[p]), 160) << p;
    }
}

TEST(area_average, a_padded_flag_is_covered_only_where_the_picture_lies)
{
    // 300x100 under pad: 1.5 picture pixels a flag pixel, the picture in flag
    // rows 26 2/3 to 93 1/3.
    flag_samples* samples = average([](int, int) { return uint8_t(255); }, 300, 100, fit_pad);
    for (int row = 0; row < flag_height; ++row) {
        double expected = row < 26 || row > 93 ? 0 : row == 26 || row == 93 ? 1 / 3.0 : 1;
        for (int column = 0; column < flag_width; ++column)
            ASSERT_NEAR(samples->opacity[row * flag_width + column], expected, 1e-9)
                << "row " << row << " column " << column;
    }
}

// One row of a picture and the cells laid over it: the means worked out
// by hand from the share of each pixel inside each cell.
struct grid_case {
    const char* what;
    std::vector<uint32_t> row;
    placement place;
    std::vector<double> means;
};

static const grid_case grid_cases[] = {
    {"whole pixels", {10, 20, 30, 40}, {0, 0, 2, 1}, {15, 35}},
    {"a pixel split between cells", {0, 255, 255}, {0, 0, 1.5, 1}, {85, 255}},
    {"cells past the picture's ends count 0 there", {0, 255, 255}, {-1, 0, 2.5, 1}, {51, 153}},
    {"cells inside one pixel", {200}, {0, 0, 1 / 3.0, 1}, {200, 200, 200}},
    {"a cell off the picture", {90, 90}, {2, 0, 1, 1}, {0}},
    {"half a row high", {100, 100}, {0, 0.5, 2, 1}, {50}},
};

TEST(area_grid, each_cell_is_the_mean_of_what_it_covers)
{
    for (const grid_case& c : grid_cases) {
        SCOPED_TRACE(c.what);
        area_grid grid;
        int columns = int(c.means.size());
        start_area_grid(&grid, int64_t(c.row.size()), 1, c.place, columns, 1, 1);
        ASSERT_TRUE(row_is_covered(&grid, 0));
        add_picture_row(&grid, 0, c.row.data());
        for (int i = 0; i < columns; ++i)
            EXPECT_NEAR(cell_mean(&grid, i, 0, 0), c.means[size_t(i)], 1e-9) << "cell " << i;
    }
}

// A colour's level through the tables the resampler adds up.
static int level_of(int red, int green, int blue)
{
    const luminance_parts& parts = fixed_luminance();
    uint32_t lit = parts.red[red] + parts.green[green] + parts.blue[blue];
    return luminance_level(double(lit) / luminance_one);
}

TEST(luminance, weighs_the_primaries_as_rec_709_does_and_keeps_greys)
{
    EXPECT_EQ(level_of(255, 0, 0), 127);
    EXPECT_EQ(level_of(0, 255, 0), 220);
    EXPECT_EQ(level_of(0, 0, 255), 76);
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(level_of(v, v, v), v);
}
