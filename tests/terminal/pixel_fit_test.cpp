// Where real pixels go, against places worked out by hand: the 4:3 box on
// the cells clear of the last column and row, the whole scale k whose
// 320k by 240k picture fits it (and the terminal's largest image),
// centred, and the cell that holds the corner.
#include "vga/terminal/pixel_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(fit_pixels, puts_the_picture_at_a_whole_scale_in_the_4_3_box)
{
    const struct {
        const char* what;
        int columns, rows, cell_width, cell_height, most_width, most_height;
        pixel_place expected;  // scale, x, y, column, row, offset_x, offset_y
    } cases[] = {
        // 632x374 usable: a box of 498x374 at 67, the picture of 320x240 in its middle.
        {"kitty_80x23", 80, 23, 8, 17, 0, 0, {1, 156, 67, 19, 3, 4, 16}},
        // 1990x1180: a box of 1573x1180 at 208; 1573 / 320 and 1180 / 240 are 4.
        {"large_window", 200, 60, 10, 20, 0, 0, {4, 354, 110, 35, 5, 4, 10}},
        // The same, in a terminal that takes images up to 1000x1000: 3x.
        {"the_terminals_largest_image_bounds_it", 200, 60, 10, 20, 1000, 1000,
         {3, 514, 230, 51, 11, 4, 10}},
        // Images of 700x479 at most hold 2x's 640 columns but not its 480 rows.
        {"the_largest_image_is_too_short_for_2x", 200, 60, 10, 20, 700, 479,
         {1, 834, 470, 83, 23, 4, 10}},
        // xterm's 80x24 of 6x13 cells, 480x312 at most: 474x299, a box of 398x299 at 38.
        {"xterm_80x24", 80, 24, 6, 13, 480, 312, {1, 77, 29, 12, 2, 5, 3}},
        // 392x1584: a box of 392x294 at 0, 645.
        {"tall_and_narrow", 50, 100, 8, 16, 0, 0, {1, 36, 672, 4, 42, 4, 0}},
        // 312x176: a box of 234x176, too small for 320 pixels.
        {"too_small", 40, 12, 8, 16, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        // 800x240: a box of 320x240 at 240, just large enough.
        {"240_rows_hold_it", 101, 2, 8, 240, 0, 0, {1, 240, 0, 30, 0, 0, 0}},
        // 800x239: a box of 318x239, a row short, though 200 rows would fit.
        {"239_rows_do_not", 101, 2, 8, 239, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"one_column", 1, 50, 8, 16, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"one_row", 400, 1, 8, 16, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"no_cell_size", 200, 60, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"negative_sizes", -5, 60, 8, -16, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        // 10^6 a side at most, and 64x at most: the box 10^6 by 750000 at 0, 125000.
        {"as_large_as_can_be_claimed", 65535, 65535, 10000, 10000, 0, 0,
         {64, 489760, 492320, 48, 49, 9760, 2320}},
    };
    for (const auto& test : cases) {
        pixel_place got = fit_pixels(test.columns, test.rows, test.cell_width, test.cell_height,
                                     test.most_width, test.most_height);
        const pixel_place& want = test.expected;
        EXPECT_EQ(got.scale, want.scale) << test.what;
        EXPECT_EQ(got.x, want.x) << test.what;
        EXPECT_EQ(got.y, want.y) << test.what;
        EXPECT_EQ(got.column, want.column) << test.what;
        EXPECT_EQ(got.row, want.row) << test.what;
        EXPECT_EQ(got.offset_x, want.offset_x) << test.what;
        EXPECT_EQ(got.offset_y, want.offset_y) << test.what;
    }
}

TEST(cell_size_from_window, is_the_window_over_its_cells_or_unknown)
{
    EXPECT_EQ(cell_size_from_window(640, 80), 8);
    EXPECT_EQ(cell_size_from_window(484, 80), 6);  // xterm counts its border in
    EXPECT_EQ(cell_size_from_window(0, 80), 0);
    EXPECT_EQ(cell_size_from_window(640, 0), 0);
}

}  // namespace
