/*
 * Checks the key queue behind key_waiting and read_key by pushing keys straight into it. The queue
 * is shared by the whole program, so the fixture empties it before and after each of its tests.
 * The death test sets the mode and reads in a child process, which is expected to exit.
 */
#include <gtest/gtest.h>

#include "vga/host/keyboard.h"
#include "vga/vga.h"

namespace {

class KeyQueue : public testing::Test {
protected:
    void SetUp() override { clear_keys(); }
    void TearDown() override { clear_keys(); }
};

TEST_F(KeyQueue, WaitingNeitherWaitsNorTakes)
{
    EXPECT_EQ(key_waiting(), 0);
    push_key(30);
    EXPECT_NE(key_waiting(), 0);
    EXPECT_NE(key_waiting(), 0);
}

TEST_F(KeyQueue, ReadTakesExactlyOneKey)
{
    push_key(30);
    push_key(31);
    read_key();
    EXPECT_NE(key_waiting(), 0);
    read_key();
    EXPECT_EQ(key_waiting(), 0);
}

TEST_F(KeyQueue, RefusesKeysWhenFullAndKeepsTheQueuedOnes)
{
    // Starts from an empty queue, so exactly key_queue_size keys fit and the next is refused.
    for (int k = 0; k < key_queue_size; ++k)
        EXPECT_TRUE(push_key(uint16_t(k)));
    EXPECT_FALSE(push_key(99));
    for (int k = 0; k < key_queue_size; ++k)
        read_key();
    EXPECT_EQ(key_waiting(), 0);
    // The ring goes on working after it has wrapped.
    EXPECT_TRUE(push_key(1));
    EXPECT_NE(key_waiting(), 0);
}

// With no display, or the headless one that hears nothing, no key can come.
TEST(KeyQueueDeath, ReadingWithNoKeyThatCanComeEndsRatherThanHangs)
{
    // The queue is emptied for each mode, since a key left in it would let read_key return.
    for (uint16_t mode : {text_mode, graphics_mode}) {
        clear_keys();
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
