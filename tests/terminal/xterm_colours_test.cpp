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
