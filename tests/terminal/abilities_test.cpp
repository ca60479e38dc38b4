// Blocks only where the character set is UTF-8, 24-bit colour only where
// COLORTERM says so.
#include "vga/terminal/terminal_abilities.h"

#include <gtest/gtest.h>

namespace {

// Case and the hyphen make no difference, so "utf-8" and "UTF8" both count. "UTF-16" shows that
// beginning with UTF is not enough, and a null name falls back to spaces like an unknown one.
TEST(glyphs_for_codeset, blocks_only_for_utf8)
{
    const struct {
        const char* codeset;
        glyph_set expected;
    } cases[] = {
        {"UTF-8", glyphs_blocks},          {"utf-8", glyphs_blocks},  {"UTF8", glyphs_blocks},
        {"ANSI_X3.4-1968", glyphs_spaces}, {"ISO-8859-1", glyphs_spaces},
        {"UTF-16", glyphs_spaces},         {"", glyphs_spaces},       {nullptr, glyphs_spaces},
    };
    for (const auto& test : cases)
        EXPECT_EQ(glyphs_for_codeset(test.codeset), test.expected)
            << (test.codeset ? test.codeset : "(none)");
}

// Case is ignored, as "TrueColor" shows, but the spelling is not: "truecolour" gets 256 colours. A
// variable that is set to something else, such as "yes", counts no more than one that is unset.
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
    // The label stands in for a null pointer in the failure message.
    for (const auto& test : cases)
        EXPECT_EQ(depth_for_colorterm(test.colorterm), test.expected)
            << (test.colorterm ? test.colorterm : "(unset)");
}

}  // namespace
