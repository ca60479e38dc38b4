// Real pixels drawn through the terminal display's pieces, taken as a
// terminal that the test lets take only so much: a frame once begun goes
// to its end, then the newest picture, never one that came between; the
// same picture is not sent twice; a lost screen sends it afresh on a
// cleared screen, closing first an image it cut short. Each picture is of
// two colour registers in a check, the first of which the sixel palette
// gives first, so that it says which picture a frame holds; a check
// makes a frame of several pieces.
#include "vga/terminal/pixel_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int picture_bytes = 320 * 200;

terminal_abilities pixels_on(terminal_graphics kind, multiplexer through = multiplexer_none)
{
    terminal_abilities abilities = {colours_24bit, glyphs_blocks};
    abilities.graphics = kind;
    abilities.through = through;
    abilities.cell_width = 8;
    abilities.cell_height = 16;
    return abilities;
}

void want_register(int index)
{
    std::vector<uint8_t> pixels(picture_bytes);
    for (int i = 0; i < picture_bytes; ++i)
        pixels[size_t(i)] = uint8_t(index + (i / 320 + i) % 2);
    std::vector<uint32_t> colours(256, 0x808080);
    pixel_drawing.want({pixels.data(), colours.data(), true});
}

// The pieces, up to most bytes of them, as the terminal takes them.
std::string take(size_t most = SIZE_MAX)
{
    std::string taken;
    code_piece piece;
    while (taken.size() < most) {
        pixel_drawing.next_piece(&piece);
        if (piece.size == 0)
            break;
        EXPECT_LE(piece.size, piece_bytes);
        taken.append(piece.bytes, piece.size);
    }
    return taken;
}

// The registers of the frames in what was taken, in order.
std::string frames_in(const std::string& taken)
{
    std::string registers;
    for (size_t at = taken.find("\"1;1;"); at != std::string::npos;
         at = taken.find("\"1;1;", at + 1)) {
        size_t colour = taken.find('#', at);
        registers += taken.substr(colour + 1, taken.find(';', colour) - colour - 1) + " ";
    }
    return registers;
}

class pixel_pieces : public testing::Test {
protected:
    void SetUp() override
    {
        pixel_drawing.start(pixels_on(graphics_sixel));
        pixel_drawing.fit(100, 40);
    }
};

TEST_F(pixel_pieces, the_first_frame_clears_the_screen_and_goes_whole)
{
    want_register(1);
    std::string taken = take();
    EXPECT_EQ(taken.substr(0, 7), "\x1B[H\x1B[2J");
    EXPECT_EQ(taken.substr(taken.size() - 2), "\x1B\\");
    EXPECT_EQ(frames_in(taken), "1 ");
    EXPECT_FALSE(pixel_drawing.under_way());
}

TEST_F(pixel_pieces, a_frame_begun_ends_before_the_newest_picture_and_those_between_are_skipped)
{
    want_register(1);
    std::string taken = take(1);
    EXPECT_TRUE(pixel_drawing.under_way());
    want_register(2);
    want_register(3);
    taken += take();
    EXPECT_EQ(frames_in(taken), "1 3 ");
    EXPECT_EQ(taken.find("\x1B[2J", 7), std::string::npos) << "only the first frame clears";
    EXPECT_EQ(taken.find('\x18'), std::string::npos) << "nothing was cut short";
}

TEST_F(pixel_pieces, the_same_picture_is_not_sent_again_until_the_screen_is_lost)
{
    want_register(4);
    std::string taken = take();
    want_register(4);
    EXPECT_EQ(take(), "");
    pixel_drawing.fit(60, 30);
    taken = take();
    EXPECT_EQ(frames_in(taken), "4 ");
    EXPECT_EQ(taken.substr(0, 7), "\x1B[H\x1B[2J");
}

TEST_F(pixel_pieces, a_frame_cut_short_by_a_lost_screen_is_closed_before_the_next)
{
    want_register(5);
    code_piece piece;
    pixel_drawing.next_piece(&piece);
    EXPECT_EQ(pixel_drawing.unit_end(piece, 10), piece.size) << "a piece of an image goes whole";
    pixel_drawing.fit(100, 40);
    std::string taken = take();
    EXPECT_EQ(taken.substr(0, 10), "\x18\x1B\\\x1B[H\x1B[2J");
    EXPECT_EQ(frames_in(taken), "5 ");
}

TEST_F(pixel_pieces, only_a_clear_screen_goes_where_nothing_fits)
{
    pixel_drawing.fit(30, 10);
    want_register(1);
    EXPECT_EQ(take(), "\x1B[H\x1B[2J");
    want_register(2);
    EXPECT_EQ(take(), "");
}

TEST(pixel_drawing_through_a_multiplexer, wraps_frames_and_the_farewell)
{
    pixel_drawing.start(pixels_on(graphics_kitty, multiplexer_tmux));
    pixel_drawing.fit(100, 40);
    want_register(1);
    std::string taken = take();
    EXPECT_EQ(taken.substr(0, 8), "\x1BPtmux;\x1B");
    EXPECT_EQ(taken.substr(taken.size() - 5), "\x1B\x1B\\\x1B\\");
    EXPECT_STREQ(pixel_farewell(), "\x1BPtmux;\x1B\x1B_Ga=d,d=I,i=320200,q=2\x1B\x1B\\\x1B\\");
    pixel_drawing.start(pixels_on(graphics_kitty, multiplexer_screen));
    EXPECT_STREQ(pixel_farewell(), "\x1BP\x1B_Ga=d,d=I,i=320200,q=2\x1B\x1B\\\x1BP\\\x1B\\");
    pixel_drawing.start(pixels_on(graphics_kitty));
    EXPECT_STREQ(pixel_farewell(), "\x1B_Ga=d,d=I,i=320200,q=2\x1B\\");
    pixel_drawing.start(pixels_on(graphics_sixel));
    EXPECT_STREQ(pixel_farewell(), "");
}

// 320x240 must fit clear of the last column and row, in the 4:3 place.
TEST(pixels_fit, wants_room_for_320x240_and_an_image_that_large)
{
    const struct {
        const char* what;
        terminal_graphics kind;
        int cell_width, cell_height, most_width, most_height, columns, rows;
        bool fits;
    } cases[] = {
        // 328x221 clear.
        {"kitty_42x14_cells_of_8x17", graphics_kitty, 8, 17, 0, 0, 42, 14, false},
        // 336x255 clear: a box of 336x252.
        {"kitty_43x16_cells_of_8x17", graphics_kitty, 8, 17, 0, 0, 43, 16, true},
        // 474x299 clear, but images of 300x1000 at most.
        {"sixel_narrower_than_the_picture", graphics_sixel, 6, 13, 300, 1000, 80, 24, false},
        {"sixel_80x24_cells_of_6x13", graphics_sixel, 6, 13, 480, 312, 80, 24, true},
        {"cells_of_0", graphics_kitty, 0, 0, 0, 0, 200, 60, false},
    };
    for (const auto& test : cases) {
        terminal_abilities abilities = pixels_on(test.kind);
        abilities.cell_width = test.cell_width;
        abilities.cell_height = test.cell_height;
        abilities.most_width = test.most_width;
        abilities.most_height = test.most_height;
        pixel_drawing.start(abilities);
        EXPECT_EQ(pixels_fit(test.columns, test.rows), test.fits) << test.what;
    }
}

TEST(pixel_drawing, parts_with_an_image_cut_short_closed_and_the_picture_taken_away)
{
    pixel_drawing.start(pixels_on(graphics_kitty));
    pixel_drawing.fit(100, 40);
    EXPECT_STREQ(pixel_drawing.parting(), "\x1B_Ga=d,d=I,i=320200,q=2\x1B\\");
    pixel_drawing.start(pixels_on(graphics_sixel));
    pixel_drawing.fit(100, 40);
    want_register(1);
    take(10);
    EXPECT_STREQ(pixel_drawing.parting(), "\x18\x1B\\") << "a sixel image cut short";
    EXPECT_FALSE(pixel_drawing.under_way());
    EXPECT_STREQ(pixel_drawing.parting(), "") << "and nothing left to close";
}

}  // namespace
