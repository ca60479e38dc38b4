// The 256-colour fall-back and when it is used.
#include "vga/terminal/xterm_colours.h"

#include <gtest/gtest.h>

namespace {

TEST(depth_for_colorterm, only_truecolor_or_24bit_mean_24_bits)
{
    const struct {
        const char* colorterm;
        colour_depth expected;
    } cases[] = {
        {nullptr, colours_256},        {"", colours_256},          {"truecolor", colours_24bit},
        {"24bit", colours_24bit},      {"TrueColor", colours_24bit}, {"yes", colours_256},
        {"truecolour", colours_256},   {"rxvt-xpm", colours_256},
    };
    for (const auto& test : cases)
        EXPECT_EQ(depth_for_colorterm(test.colorterm), test.expected)
            << (test.colorterm ? test.colorterm : "(unset)");
}

TEST(nearest_256_colour, picks_the_cube_or_for_greys_the_grey_ramp)
{
    const struct {
        uint8_t red, green, blue;
        uint8_t expected;
    } cases[] = {
        {0, 0, 0, 16},          {255, 255, 255, 231},   {255, 0, 0, 196},     {0, 255, 0, 46},
        {0, 0, 255, 21},        {95, 135, 175, 67},     {130, 0, 0, 88},      {48, 0, 0, 52},
        {47, 0, 0, 16},         {128, 128, 128, 244},   {8, 8, 8, 232},       {238, 238, 238, 255},
        {100, 100, 100, 241},   {95, 95, 95, 59},       {202, 202, 202, 251},
        {20, 0, 0, 16},         {30, 30, 31, 16},       {4, 4, 4, 16},
    };
    for (const auto& test : cases)
        EXPECT_EQ(nearest_256_colour(test.red, test.green, test.blue), test.expected)
            << int(test.red) << "," << int(test.green) << "," << int(test.blue);
}

}  // namespace

namespace {

// The DAC's colours as the terminal is sent them, all 256 entries.
TEST(colours_as_sent, are_the_rgb_or_its_nearest_index)
{
    uint32_t argb[dac_entries], sent_24bit[dac_entries], sent_256[dac_entries];
    for (int i = 0; i < dac_entries; ++i)
        argb[i] = 0xFF000000u | uint32_t(i * 0x010203);
    colours_as_sent(argb, colours_24bit, sent_24bit);
    colours_as_sent(argb, colours_256, sent_256);
    for (int i = 0; i < dac_entries; ++i) {
        uint32_t rgb = uint32_t(i * 0x010203) & 0xFFFFFF;
        EXPECT_EQ(sent_24bit[i], rgb) << i;
        EXPECT_EQ(sent_256[i], nearest_256_colour(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)))
            << i;
    }
}

}  // namespace
