/*
 * Checks the host's key queue from both ends: push_key puts codes in, key_waiting looks, and
 * read_key and take_key remove them. The queue is shared by the whole process, so the fixture
 * empties it before and after each test. The death test stands outside that fixture and empties
 * the queue itself, as a leftover key would let read_key return.
 */
#include <gtest/gtest.h>

#include "vga/host/keyboard.h"
#include "vga/vga.h"

namespace {

// Empties the queue, as a program's start leaves it.
void take_every_key()
{
    uint16_t code;
    while (take_key(&code))
        continue;
}

class key_queue : public testing::Test {
protected:
    void SetUp() override { take_every_key(); }
    void TearDown() override { take_every_key(); }
};

TEST_F(key_queue, waiting_neither_waits_nor_takes)
{
    EXPECT_EQ(key_waiting(), 0);
    push_key(30);
    EXPECT_NE(key_waiting(), 0);
    EXPECT_NE(key_waiting(), 0);
}

TEST_F(key_queue, read_takes_exactly_one_key)
{
    push_key(30);
    push_key(31);
    read_key();
    EXPECT_NE(key_waiting(), 0);
    read_key();
    EXPECT_EQ(key_waiting(), 0);
}

TEST_F(key_queue, keys_come_out_in_the_order_they_went_in)
{
    const uint16_t order[] = {7, 3, 9};
    for (uint16_t code : order)
        push_key(code);
    uint16_t code = 0;
    for (uint16_t expected : order) {
        ASSERT_TRUE(take_key(&code));
        EXPECT_EQ(code, expected);
    }
    code = 99;
    EXPECT_FALSE(take_key(&code));
    EXPECT_EQ(code, 99) << "nothing taken is nothing written";
}

TEST_F(key_queue, refuses_keys_when_full_and_keeps_the_queued_ones)
{
    // Each code is different and none is 99, so a lost, reordered or wrongly accepted key would
    // show when they are taken out.
    for (int k = 0; k < key_queue_size; ++k)
        EXPECT_TRUE(push_key(uint16_t(100 + k)));
    EXPECT_FALSE(push_key(99));
    uint16_t code;
    for (int k = 0; k < key_queue_size; ++k) {
        ASSERT_TRUE(take_key(&code));
        EXPECT_EQ(code, 100 + k);
    }
    EXPECT_EQ(key_waiting(), 0);
    // The ring goes on working after it has wrapped.
    EXPECT_TRUE(push_key(1));
    ASSERT_TRUE(take_key(&code));
    EXPECT_EQ(code, 1);
}

// With no display, or the headless one that hears nothing, no key can come.
TEST(key_queue_death, reading_with_no_key_that_can_come_ends_rather_than_hangs)
{
    for (uint16_t mode : {text_mode, graphics_mode}) {
        take_every_key();
        // The statement runs in a child process, so neither the mode change nor the exit touches
        // this one.
        EXPECT_EXIT(
            {
                set_video_mode(mode);
                read_key();
            },
            testing::ExitedWithCode(1), "waiting for a key that no one can type")
            << "mode " << mode;
    }
}

}  // namespace
