// Blocks only where the character set is UTF-8.
#include "vga/terminal/charset.h"

#include <gtest/gtest.h>

namespace {

// Spellings of UTF-8 that differ in case or hyphen are accepted. Other sets, an empty name and a
// null one must all give spaces, which need no character outside ASCII.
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

}  // namespace
