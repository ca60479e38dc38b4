/*
 * Checks the path of a colour from six-bit levels to displayed ARGB: expand_dac_level alone, then
 * set_palette_entry masking what it stores in dac, dac_argb widening it, and build_palette filling
 * the table. The tests that read dac share that one global table, so each sets the entries it
 * checks first.
 */
#include <gtest/gtest.h>
#include <math.h>

#include "vga/host/dac.h"
#include "vga/palette.h"
#include "vga/vga.h"

namespace {

TEST(dac_expansion, rounds_six_bits_to_eight)
{
    const struct {
        uint8_t level, expanded;
    } cases[] = {{0, 0}, {1, 4}, {2, 8}, {16, 65}, {31, 125}, {32, 130}, {40, 162}, {62, 251}, {63, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(expand_dac_level(c.level), c.expanded) << "level " << int(c.level);
}

TEST(dac_expansion, is_monotonic_and_spans_the_range)
{
    for (int level = 1; level < 64; ++level)
        EXPECT_GT(expand_dac_level(uint8_t(level)), expand_dac_level(uint8_t(level - 1)));
}

// Every level, against the nearest 8-bit value worked out in floating
// point: bit replication, the usual shortcut, is off by one at several.
TEST(dac_expansion, every_level_is_the_nearest_eight_bit_value)
{
    // No level lands halfway between two integers, so lround's rule for ties never matters: level
    // 32 gives 129.52, hence 130.
    for (int level = 0; level < 64; ++level)
        EXPECT_EQ(expand_dac_level(uint8_t(level)), lround(level * 255.0 / 63.0)) << "level " << level;
}

TEST(dac, keeps_the_low_six_bits_of_each_component)
{
    // 0x41 is 64 + 1, so its low six bits leave 1; 0x140 has none of them set and leaves 0.
    set_palette_entry(5, 0x41, 0xFF, 0x140);
    EXPECT_EQ(dac[5][0], 0x01);
    EXPECT_EQ(dac[5][1], 0x3F);
    EXPECT_EQ(dac[5][2], 0x00);
}

TEST(dac, takes_only_the_low_byte_of_the_index)
{
    set_palette_entry(256 + 9, 1, 2, 3);
    EXPECT_EQ(dac[9][0], 1);
    EXPECT_EQ(dac[9][1], 2);
    EXPECT_EQ(dac[9][2], 3);
}

TEST(dac, shows_entries_as_opaque_argb)
{
    // 32 widens to 130, which is the 0x82 in the green byte.
    set_palette_entry(3, 63, 32, 0);
    EXPECT_EQ(dac_argb(3), 0xFFFF8200u);
}

TEST(palette, is_four_ramps_of_sixty_four_levels)
{
    // Filled with a nonzero level first, so that a zero component build_palette failed to write
    // would show.
    for (auto& entry : dac)
        entry[0] = entry[1] = entry[2] = 0x2A;
    build_palette();
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i);
        const struct {
            int index;
            uint8_t red, green, blue;
        } ramps[] = {
            {i, uint8_t(i), 0, 0},
            {64 + i, 0, uint8_t(i), 0},
            {128 + i, 0, 0, uint8_t(i)},
            {192 + i, uint8_t(i), uint8_t(i), uint8_t(i)},
        };
        for (const auto& r : ramps) {
            EXPECT_EQ(dac[r.index][0], r.red) << "index " << r.index;
            EXPECT_EQ(dac[r.index][1], r.green) << "index " << r.index;
            EXPECT_EQ(dac[r.index][2], r.blue) << "index " << r.index;
        }
    }
    for (int black : {0, 64, 128, 192})
        EXPECT_EQ(dac_argb(uint8_t(black)), 0xFF000000u) << "index " << black;
}

}  // namespace
