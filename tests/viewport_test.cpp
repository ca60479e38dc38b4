#include <gtest/gtest.h>

#include "vga/display/viewport.h"

namespace {

TEST(viewport, fits_the_largest_4_to_3_picture_centred)
{
    const struct {
        int width, height;
        picture_rect expected;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},      // the default window
        {320, 240, {0, 0, 320, 240}},
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
        {1920, 1440, {0, 0, 1920, 1440}},    // a high-DPI output of 960x720
        {961, 720, {0, 0, 960, 720}},        // an odd pixel goes to the right
        {100, 1, {49, 0, 1, 1}},
        {1, 1, {0, 0, 1, 0}},
        {0, 720, {0, 0, 0, 0}},
        {-5, 10, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        picture_rect r = fit_picture(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.expected.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.expected.h) << c.width << "x" << c.height;
    }
}

}  // namespace
