// Frames of real pixels on a terminal that takes what the test lets it:
// a frame once begun goes to its end, then the newest picture, never one
// that came between; the same picture is not sent twice; a resize or a
// stop sends it afresh on a cleared screen. Each picture is of one colour
// register, so that the sixel palette says which picture a frame holds.
#include "vga/terminal/pixel_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int picture_bytes = 320 * 200;

std::string terminal;    // what the terminal has taken
long takes = -1;         // how many bytes it takes at the next write; -1: all
bool gone = false;       // it takes nothing any more

long take(const char* bytes, size_t size)
{
    if (gone)
        return -1;
    size_t count = takes < 0 || size_t(takes) > size ? size : size_t(takes);
    terminal.append(bytes, count);
    if (takes >= 0)
        takes -= long(count);
    return long(count);
}

const pixel_screen screen = {100, 40, 8, 16, 0, 0};

void show_register(int index)
{
    std::vector<uint8_t> pixels(picture_bytes, uint8_t(index));
    std::vector<uint32_t> colours(256, 0x808080);
    show_pixels(pixels.data(), colours.data());
}

// The registers of the frames the terminal took, in order.
std::string frames_taken()
{
    std::string registers;
    for (size_t at = terminal.find("\"1;1;"); at != std::string::npos;
         at = terminal.find("\"1;1;", at + 1)) {
        size_t colour = terminal.find('#', at);
        registers += terminal.substr(colour + 1, terminal.find(';', colour) - colour - 1) + " ";
    }
    return registers;
}

class pixel_frames : public testing::Test {
protected:
    void SetUp() override
    {
        terminal.clear();
        takes = -1;
        gone = false;
        start_pixels(graphics_sixel, false, screen);
    }
};

TEST_F(pixel_frames, the_first_clears_the_screen_and_goes_whole)
{
    show_register(1);
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_EQ(terminal.substr(0, 7), "\x1B[H\x1B[2J");
    EXPECT_EQ(terminal.substr(terminal.size() - 2), "\x1B\\");
    EXPECT_EQ(frames_taken(), "1 ");
    EXPECT_FALSE(pixels_cut_short());
}

TEST_F(pixel_frames, a_frame_begun_ends_before_the_newest_picture_and_those_between_are_skipped)
{
    show_register(1);
    takes = 100;
    EXPECT_EQ(send_pixels(take), 1);
    EXPECT_TRUE(pixels_cut_short());
    show_register(2);
    show_register(3);
    takes = -1;
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_FALSE(pixels_cut_short());
    EXPECT_EQ(frames_taken(), "1 3 ");
    // Only the first frame cleared the screen.
    EXPECT_EQ(terminal.find("\x1B[2J", 7), std::string::npos);
}

TEST_F(pixel_frames, the_same_picture_is_not_sent_again_until_the_screen_changes)
{
    show_register(4);
    send_pixels(take);
    show_register(4);
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_EQ(frames_taken(), "4 ");
    resize_pixels({60, 30, 8, 16, 0, 0});
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_EQ(frames_taken(), "4 4 ");
    EXPECT_NE(terminal.find("\x1B[2J", 7), std::string::npos);
}

TEST_F(pixel_frames, a_stop_throws_the_frame_away_and_the_picture_is_sent_afresh)
{
    show_register(5);
    takes = 50;
    send_pixels(take);
    drop_pixels();
    EXPECT_FALSE(pixels_cut_short());
    terminal.clear();
    takes = -1;
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_EQ(terminal.substr(0, 7), "\x1B[H\x1B[2J");
    EXPECT_EQ(frames_taken(), "5 ");
}

TEST_F(pixel_frames, a_terminal_that_has_gone_says_so)
{
    show_register(1);
    gone = true;
    EXPECT_EQ(send_pixels(take), -1);
}

TEST_F(pixel_frames, only_a_clear_screen_is_sent_where_nothing_fits)
{
    resize_pixels({30, 10, 8, 16, 0, 0});
    show_register(1);
    EXPECT_EQ(send_pixels(take), 0);
    show_register(2);
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_EQ(terminal, "\x1B[H\x1B[2J");
}

TEST(pixel_frames_through_tmux, are_wrapped_and_so_is_the_farewell)
{
    terminal.clear();
    takes = -1;
    gone = false;
    start_pixels(graphics_kitty, true, screen);
    show_register(1);
    EXPECT_EQ(send_pixels(take), 0);
    EXPECT_EQ(terminal.substr(0, 8), "\x1BPtmux;\x1B");
    EXPECT_EQ(terminal.substr(terminal.size() - 5), "\x1B\x1B\\\x1B\\");
    EXPECT_EQ(std::string(pixels_farewell()), "\x1BPtmux;\x1B\x1B_Ga=d,d=I,i=320200,q=2\x1B\x1B\\\x1B\\");
    start_pixels(graphics_sixel, false, screen);
    EXPECT_EQ(std::string(pixels_farewell()), "");
}

}  // namespace
