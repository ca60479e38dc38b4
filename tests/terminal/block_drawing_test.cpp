// The half-block drawing as the terminal display drives it: where a piece
// may be cut, and the colours it sends from the table it was last told of.
#include "vga/terminal/half_blocks.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

code_piece piece_of(const std::string& bytes)
{
    code_piece piece;
    memcpy(piece.bytes, bytes.data(), bytes.size());
    piece.size = bytes.size();
    return piece;
}

TEST(block_drawing, a_piece_is_cut_only_where_a_code_or_a_cell_begins)
{
    // A colour code, an upper half block, a space, a cursor move.
    const std::string bytes = "\x1B[38;5;196m\xE2\x96\x80 \x1B[3C";
    const struct {
        const char* what;
        size_t sent, end;
    } cases[] = {
        {"nothing sent: all of it can go", 0, 0},
        {"inside the colour code: to its end", 4, 11},
        {"the code sent whole: nothing more", 11, 11},
        {"inside the block's three bytes: to its end", 12, 14},
        {"the block sent: the space may go", 14, 14},
        {"inside the move: to the end of the piece", 17, 19},
        {"all sent", 19, 19},
    };
    code_piece piece = piece_of(bytes);
    ASSERT_EQ(piece.size, 19u);
    for (const auto& c : cases)
        EXPECT_EQ(block_drawing.unit_end(piece, c.sent), c.end) << c.what;
}

// The whole pass for one frame.
std::string pass_of(const display_frame& frame)
{
    block_drawing.want(frame);
    std::string bytes;
    code_piece piece;
    do {
        block_drawing.next_piece(&piece);
        bytes.append(piece.bytes, piece.size);
    } while (piece.size);
    return bytes;
}

TEST(block_drawing, colours_are_worked_out_again_only_when_they_changed)
{
    static uint8_t pixels[screen_bytes];  // index 1 everywhere
    memset(pixels, 1, sizeof pixels);
    std::vector<uint32_t> red(dac_entries, 0xFFFF0000u), blue(dac_entries, 0xFF0000FFu);
    block_drawing.start({colours_256, glyphs_blocks});
    block_drawing.fit(9, 4);
    std::string first = pass_of({pixels, red.data(), true});
    EXPECT_NE(first.find("5;196m"), std::string::npos) << "red is 196";
    // New colours the drawing is not told of leave its table as it was.
    block_drawing.fit(9, 4);
    std::string unchanged = pass_of({pixels, blue.data(), false});
    EXPECT_NE(unchanged.find("5;196m"), std::string::npos);
    block_drawing.fit(9, 4);
    std::string told = pass_of({pixels, blue.data(), true});
    EXPECT_NE(told.find("5;21m"), std::string::npos) << "blue is 21";
}

// Taken over from pixels mid-run, the drawing has been told no colours yet.
TEST(block_drawing, a_new_start_works_the_colours_out_afresh)
{
    static uint8_t pixels[screen_bytes];
    memset(pixels, 1, sizeof pixels);
    std::vector<uint32_t> red(dac_entries, 0xFFFF0000u), blue(dac_entries, 0xFF0000FFu);
    block_drawing.start({colours_256, glyphs_blocks});
    block_drawing.fit(9, 4);
    pass_of({pixels, red.data(), true});
    block_drawing.start({colours_256, glyphs_blocks});
    block_drawing.fit(9, 4);
    EXPECT_NE(pass_of({pixels, blue.data(), false}).find("5;21m"), std::string::npos);
}

TEST(block_drawing, parts_with_the_update_ended_and_plain_colours)
{
    // A pass of many pieces: every cell a colour of its own.
    static uint8_t pixels[screen_bytes];
    for (int i = 0; i < screen_bytes; ++i)
        pixels[i] = uint8_t(i * 7);
    std::vector<uint32_t> colours(dac_entries);
    for (int i = 0; i < dac_entries; ++i)
        colours[size_t(i)] = 0xFF000000u | uint32_t(i) * 0x010305u;
    block_drawing.start({colours_24bit, glyphs_blocks});
    block_drawing.fit(200, 60);
    EXPECT_STREQ(block_drawing.parting(), "\x1B[0m") << "no pass has begun";
    block_drawing.want({pixels, colours.data(), true});
    code_piece piece;
    block_drawing.next_piece(&piece);
    EXPECT_STREQ(block_drawing.parting(), "\x1B[?2026l\x1B[0m") << "a pass cut short";
    EXPECT_FALSE(block_drawing.under_way());
}

}  // namespace
