// The menu's icon: the flag cut from the black round it, centred in its
// 4:3 shape, and shrunk without darkening its edges.
#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "tools/make_icon/icon.h"
#include "vga/back_buffer.h"

namespace {

// Even levels, so that a mean of two is a whole number.
constexpr uint32_t red = 0xFFFE0000, grey = 0xFF808080;
constexpr uint8_t red_index = 20, grey_index = 200;

struct menu_icon : testing::Test {
    std::vector<uint8_t> frame = std::vector<uint8_t>(screen_bytes, 0);
    uint32_t palette[256] = {};

    menu_icon()
    {
        palette[red_index] = red;
        palette[grey_index] = grey;
    }
    void fill(int left, int top, int width, int height, uint8_t index)
    {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                frame[size_t(y * screen_width + x)] = index;
    }
    std::vector<uint8_t> icon(int size)
    {
        std::vector<uint8_t> rgba(size_t(size * size * 4), 0x55);
        make_icon(frame.data(), palette, size, rgba.data());
        return rgba;
    }
};

const uint8_t* pixel(const std::vector<uint8_t>& rgba, int size, int x, int y)
{
    return &rgba[size_t((y * size + x) * 4)];
}

// The columns (or rows) where any pixel is at least half opaque.
int opaque_extent(const std::vector<uint8_t>& rgba, int size, bool across)
{
    int first = size, last = -1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (pixel(rgba, size, x, y)[3] < 128)
                continue;
            int at = across ? x : y;
            first = std::min(first, at);
            last = std::max(last, at);
        }
    }
    return last - first + 1;
}

TEST_F(menu_icon, an_empty_frame_gives_a_transparent_icon)
{
    for (uint8_t byte : icon(16))
        EXPECT_EQ(byte, 0);
}

// A flag drawn in a box of the frame, and the extent of its opaque part in
// the icon: frame pixels shown 1.2 times as high as wide, the longer side
// filling 15/16 of the icon.
struct extent_case {
    const char* what;
    int left, top, width, height;  // of the box, in frame pixels
    uint8_t index;
    int size;
    int across, down;  // icon pixels at least half opaque
};

const extent_case extent_cases[] = {
    // Shown 100 by 60: across is the longer side, 60 of 64.
    {"a wide flag fills the icon across", 13, 7, 100, 50, grey_index, 64, 60, 36},
    // Shown 30 by 120; in 30 of 32 icon pixels down, 7.5 across.
    {"a tall flag fills the icon down", 150, 20, 30, 100, red_index, 32, 8, 30},
};

TEST_F(menu_icon, the_flag_fills_the_icon_in_its_shown_shape_and_is_centred)
{
    for (const extent_case& c : extent_cases) {
        SCOPED_TRACE(c.what);
        std::fill(frame.begin(), frame.end(), 0);
        fill(c.left, c.top, c.width, c.height, c.index);
        std::vector<uint8_t> rgba = icon(c.size);
        EXPECT_EQ(opaque_extent(rgba, c.size, true), c.across);
        EXPECT_EQ(opaque_extent(rgba, c.size, false), c.down);
        int off_centre = 0, last = c.size - 1;
        for (int x = 0; x < c.size; ++x) {
            for (int y = 0; y < c.size; ++y) {
                uint8_t alpha = pixel(rgba, c.size, x, y)[3];
                off_centre += alpha != pixel(rgba, c.size, last - x, y)[3]
                           || alpha != pixel(rgba, c.size, x, last - y)[3];
            }
        }
        EXPECT_EQ(off_centre, 0);
        EXPECT_EQ(pixel(rgba, c.size, 0, 0)[3], 0);
        EXPECT_EQ(pixel(rgba, c.size, c.size / 2, c.size / 2)[3], 255);
    }
}

TEST_F(menu_icon, edges_fade_out_without_taking_on_the_black)
{
    fill(0, 0, 101, 51, red_index);
    const int size = 37;
    std::vector<uint8_t> rgba = icon(size);
    int partial = 0, off_colour = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = pixel(rgba, size, x, y);
            if (p[3] == 0)
                continue;
            partial += p[3] < 255;
            off_colour += p[0] != 0xFE || p[1] != 0 || p[2] != 0;
        }
    }
    EXPECT_GT(partial, 0);
    EXPECT_EQ(off_colour, 0);
}

TEST_F(menu_icon, neighbouring_colours_are_averaged_by_the_area_each_covers)
{
    // Two halves, each half the flag: the icon's middle column straddles them.
    fill(100, 50, 40, 80, red_index);
    fill(140, 50, 40, 80, grey_index);
    const int size = 5;
    std::vector<uint8_t> rgba = icon(size);
    const uint8_t* middle = pixel(rgba, size, 2, 2);
    EXPECT_EQ(middle[3], 255);
    EXPECT_EQ(middle[0], (0xFE + 0x80) / 2);
    EXPECT_EQ(middle[1], 0x40);
    EXPECT_EQ(middle[2], 0x40);
}

}  // namespace
