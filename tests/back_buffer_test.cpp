/*
 * Checks clearing and pair plotting by reading the back buffer's bytes directly. Each test starts
 * from a newly allocated, cleared buffer, which the fixture releases afterwards. Counting nonzero
 * bytes catches stray writes anywhere in the buffer, while reads at given offsets check position
 * and colour.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "vga/back_buffer.h"
#include "vga/host/screen.h"

namespace {

class back_buffer_writes : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(allocate_back_buffer());
        // Nonzero filler, so that zeroes found later come from clear_back_buffer and not from the
        // allocation.
        memset(back_buffer, 0xEE, screen_bytes);
        clear_back_buffer();
    }
    void TearDown() override { release_back_buffer(); }

    int written() const
    {
        // A stored 0 goes uncounted, so colours plotted before a count must be nonzero.
        int count = 0;
        for (int i = 0; i < screen_bytes; ++i)
            count += back_buffer[i] != 0;
        return count;
    }
};

TEST_F(back_buffer_writes, clear_zeroes_every_byte)
{
    EXPECT_EQ(written(), 0);
}

struct plot_case {
    int16_t x, y;
    int first_offset;  // -1 when nothing may be written
};

TEST_F(back_buffer_writes, plot_pair_clips_as_unsigned)
{
    // Offsets are y * 320 + x: 199 * 320 + 318 = 63998, the last pair that fits. At x = 319 the
    // second pixel would fall in the next row; -1 taken as unsigned is 65535, past either limit.
    const plot_case cases[] = {
        {0, 0, 0},          {318, 199, 63998},  {318, 0, 318},     {0, 199, 63680},
        {100, 50, 16100},   {319, 0, -1},       {0, 200, -1},      {-1, 5, -1},
        {5, -1, -1},        {-32768, 0, -1},    {0, 32767, -1},    {320, 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "plot_pair(" << c.x << ", " << c.y << ")");
        clear_back_buffer();
        plot_pair(c.x, c.y, 9);
        if (c.first_offset < 0) {
            EXPECT_EQ(written(), 0);
        } else {
            EXPECT_EQ(written(), 2);
            EXPECT_EQ(back_buffer[c.first_offset], 9);
            EXPECT_EQ(back_buffer[c.first_offset + 1], 9);
        }
    }
}

TEST_F(back_buffer_writes, plot_pair_takes_the_low_byte_of_the_colour)
{
    plot_pair(10, 10, 256 + 7);
    EXPECT_EQ(back_buffer[10 * 320 + 10], 7);
    EXPECT_EQ(back_buffer[10 * 320 + 11], 7);
    plot_pair(20, 10, -1);
    EXPECT_EQ(back_buffer[10 * 320 + 20], 255);
}

TEST_F(back_buffer_writes, plot_pair_at_stores_the_pairs_two_bytes_at_its_offset)
{
    EXPECT_EQ(pair_of(7), 0x0707);
    EXPECT_EQ(pair_of(255), 0xffff);
    // Rows do not matter here: offset 319 puts its second byte at 320, the next row's start.
    for (int offset : {0, 319, 320, 16100, 63998}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        clear_back_buffer();
        plot_pair_at(uint16_t(offset), pair_of(209));
        EXPECT_EQ(written(), 2);
        EXPECT_EQ(back_buffer[offset], 209);
        EXPECT_EQ(back_buffer[offset + 1], 209);
    }
}

TEST_F(back_buffer_writes, the_later_of_overlapping_pairs_wins)
{
    // Both pairs cover column 11, which must keep the second colour.
    plot_pair(10, 3, 1);
    plot_pair(11, 3, 2);
    EXPECT_EQ(back_buffer[3 * 320 + 10], 1);
    EXPECT_EQ(back_buffer[3 * 320 + 11], 2);
    EXPECT_EQ(back_buffer[3 * 320 + 12], 2);
}

}  // namespace
