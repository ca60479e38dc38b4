// The 256-colour fall-back against a search of xterm's own colours.
#include "vga/terminal/half_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct rgb {
    int red, green, blue;
};

// xterm's colour 16 to 255 as xterm defines it: a 6x6x6 cube whose levels
// are 0 and then 55 + 40 k, followed by 24 greys from 8 in steps of 10.
rgb xterm_colour(int index)
{
    if (index >= 232) {
        int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    auto level = [](int k) { return k ? 55 + 40 * k : 0; };
    int cube = index - 16;
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

int squared_distance(rgb a, rgb b)
{
    int r = a.red - b.red, g = a.green - b.green, b_ = a.blue - b.blue;
    return r * r + g * g + b_ * b_;
}

// The colours a colour may become: a grey the nearest of all 240, any
// other the nearest of the cube's 216, so that it keeps its hue. More
// than one where they are equally near.
std::vector<int> nearest_by_search(rgb colour)
{
    bool grey = colour.red == colour.green && colour.green == colour.blue;
    std::vector<int> nearest;
    int best = -1;
    for (int index = 16; index < (grey ? 256 : 232); ++index) {
        int distance = squared_distance(colour, xterm_colour(index));
        if (best < 0 || distance < best)
            nearest.clear();
        if (best < 0 || distance <= best) {
            best = distance;
            nearest.push_back(index);
        }
    }
    return nearest;
}

bool is_one_of(int index, const std::vector<int>& indices)
{
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

// Every grey, every level of each primary alone, and a grid of the rest.
std::vector<rgb> colours_to_try()
{
    std::vector<rgb> colours;
    for (int level = 0; level < 256; ++level)
        for (rgb colour : {rgb{level, level, level}, rgb{level, 0, 0}, rgb{0, level, 0},
                           rgb{0, 0, level}, rgb{level, level, 0}})
            colours.push_back(colour);
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 51)
                colours.push_back({r, g, b});
    return colours;
}

TEST(nearest_256_colour, is_the_nearest_xterm_colour)
{
    for (rgb colour : colours_to_try()) {
        int got = nearest_256_colour(uint8_t(colour.red), uint8_t(colour.green),
                                     uint8_t(colour.blue));
        EXPECT_TRUE(is_one_of(got, nearest_by_search(colour)))
            << colour.red << "," << colour.green << "," << colour.blue << " became " << got
            << ", first nearest " << nearest_by_search(colour)[0];
    }
}

// The DAC's colours as the terminal is sent them, all 256 entries.
TEST(colours_as_sent, are_the_rgb_or_the_nearest_xterm_colour)
{
    uint32_t argb[dac_entries], sent_24bit[dac_entries], sent_256[dac_entries];
    // Greys and colours by turns.
    for (int i = 0; i < dac_entries; ++i)
        argb[i] = 0xFF000000u | uint32_t(i * (i % 2 ? 0x010203 : 0x010101));
    colours_as_sent(argb, colours_24bit, sent_24bit);
    colours_as_sent(argb, colours_256, sent_256);
    for (int i = 0; i < dac_entries; ++i) {
        uint32_t rgb24 = argb[i] & 0xFFFFFF;
        EXPECT_EQ(sent_24bit[i], rgb24) << i;
        rgb colour = {int(rgb24 >> 16), int(rgb24 >> 8 & 0xFF), int(rgb24 & 0xFF)};
        EXPECT_TRUE(is_one_of(int(sent_256[i]), nearest_by_search(colour))) << i;
    }
}

}  // namespace
