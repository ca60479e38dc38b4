// Where and in what shade draw_wave puts each flag pixel, read from the
// plot_pair calls it makes: the k-th call is row k / 200, column k % 200.
#include <gtest/gtest.h>

#include "image/flag.h"
#include "tests/scripted_platform.h"
#include "tests/test_flags.h"
#include "wave/wave.h"

namespace {

uint8_t all_foreground(int, int) { return 1; }
uint8_t all_background(int, int) { return 0; }

// Row 36, column 36 is call 36 * 200 + 36 = 7236. at() throws when too few calls were made, where
// [] would read past the end.
const plot_call& plot_of(int row, int column)
{
    return plots.at(size_t(row * 200 + column));
}

class wave_plots : public testing::Test {
protected:
    // Draws one frame of a flag made by the rule and leaves its calls in plots. The flag is
    // released before the check because ASSERT_EQ returns on failure and would skip it. 24000 is
    // 200 columns by 120 rows.
    void draw(uint8_t (*rule)(int, int), int16_t phase)
    {
        use_flag(make_pixels(rule));
        reset_platform(0, 0);
        draw_wave(phase);
        release_flag();
        ASSERT_EQ(plots.size(), 24000u);
    }
};

TEST_F(wave_plots, phase_zero_places_each_row_by_its_wave)
{
    // The sway of rows whose angle is a right angle or a whole turn, where
    // deg_to_rad's inexactness decides the side of the integer.
    const struct {
        int row, x_of_column_0;
    } rows[] = {{0, 66}, {18, 60}, {36, 54}, {54, 59}, {72, 65}};
    // Row 54 starts at 59 and row 72 at 65, each one less than rows 18 and 0, which stand at the
    // same height of the wave. The columns then follow one by one, so the sway depends on the row
    // alone.
    draw(all_foreground, 0);
    for (const auto& r : rows)
        for (int c : {0, 1, 99, 199})
            EXPECT_EQ(plot_of(r.row, c).x, r.x_of_column_0 + c) << "row " << r.row << " column " << c;
}

TEST_F(wave_plots, phase_zero_places_each_column_by_its_wave)
{
    const struct {
        int column, y_of_row_0;
    } columns[] = {{0, 46}, {36, 34}};
    // The rise depends on the column alone: column 36 starts 12 higher than column 0, and each row
    // below adds exactly 1.
    draw(all_foreground, 0);
    for (const auto& c : columns)
        for (int r : {0, 1, 119})
            EXPECT_EQ(plot_of(r, c.column).y, c.y_of_row_0 + r) << "row " << r << " column " << c.column;
}

// The two pixels sit at the ends of the shading: row 0, column 0 gets the lowest colour of each
// ramp, 208 or 16, and row 36, column 36 the highest, 255 or 63.
TEST_F(wave_plots, phase_zero_shades_truncating_never_rounding)
{
    const struct {
        uint8_t (*rule)(int, int);
        int row, column, colour;
    } cases[] = {
        {all_foreground, 0, 0, 208},   {all_background, 0, 0, 16},
        {all_foreground, 36, 36, 255}, {all_background, 36, 36, 63},
    };
    for (const auto& c : cases) {
        draw(c.rule, 0);
        EXPECT_EQ(plot_of(c.row, c.column).colour, c.colour) << "row " << c.row << " column " << c.column;
    }
}

// The bounds follow from the waves: column 0 starts between 54 and 66, so column 199 reaches at
// most 66 + 199 = 265, and row 0 lies between 34 and 46, so row 119 reaches at most 46 + 119 =
// 165.
TEST_F(wave_plots, every_phase_stays_on_screen_and_in_its_ramp)
{
    const struct {
        uint8_t (*rule)(int, int);
        int lowest, highest;
    } kinds[] = {{all_foreground, 208, 255}, {all_background, 16, 63}};
    for (const auto& kind : kinds) {
        for (int k = 0; k < phases_per_cycle; ++k) {
            int16_t phase = phase_of_frame(k);
            draw(kind.rule, phase);
            // Each starts beyond what may be drawn, so the first pixel replaces it. They are
            // int16_t because std::min and std::max want both arguments of one type.
            int16_t min_x = 999, max_x = -1, min_y = 999, max_y = -1, min_c = 999, max_c = -1;
            for (const auto& p : plots) {
                min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
                min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
                min_c = std::min(min_c, p.colour), max_c = std::max(max_c, p.colour);
            }
            SCOPED_TRACE(testing::Message() << "phase " << phase);
            EXPECT_GE(min_x, 54);
            EXPECT_LE(max_x, 265);
            EXPECT_GE(min_y, 34);
            EXPECT_LE(max_y, 165);
            EXPECT_GE(min_c, kind.lowest);
            EXPECT_LE(max_c, kind.highest);
        }
    }
}

TEST_F(wave_plots, the_picture_decides_only_the_ramp)
{
    // Any non-zero index draws as any other: only zero or not counts.
    use_flag(make_pixels([](int r, int c) { return uint8_t(1 + (r * 7 + c) % 255); }));
    reset_platform(0, 0);
    draw_wave(90);
    // A copy, because the next draw fills plots again.
    std::vector<plot_call> varied = plots;
    release_flag();
    draw(all_foreground, 90);
    for (size_t k = 0; k < plots.size(); ++k)
        ASSERT_EQ(varied[k].colour, plots[k].colour) << "pixel " << k;
}

}  // namespace
