// The kitty images, read back as the terminal reads them: the commands
// split out, their keys checked, the chunks joined, base64 and zlib undone,
// and every pixel compared with the picture's colour.
#include "vga/terminal/kitty_graphics.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The size of the picture the encoder is given; an image sent enlarged has these multiplied by its
// scale.
constexpr int width = 320, height = 200;

// One graphics command: its key=value pairs, and the base64 text after the semicolon, empty if
// there is none.
struct command {
    std::map<std::string, std::string> keys;
    std::string payload;
};

struct read_back {
    std::string before;  // the codes ahead of the first command
    std::vector<command> commands;
    std::string after;   // anything after the last
};

read_back split(const std::vector<char>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    read_back result;
    // With no command at all this is npos: before then takes the whole text, and after stays
    // empty.
    size_t at = text.find("\x1B_G");
    result.before = text.substr(0, at);
    while (at != std::string::npos && text.compare(at, 3, "\x1B_G") == 0) {
        size_t end = text.find("\x1B\\", at);
        if (end == std::string::npos)
            break;
        std::string body = text.substr(at + 3, end - at - 3);
        command one;
        size_t semicolon = body.find(';');
        std::string keys = body.substr(0, semicolon);
        one.payload = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
        for (size_t start = 0; start < keys.size();) {
            size_t comma = keys.find(',', start);
            // On the last pair comma is npos, and the overlong count simply takes the rest of the
            // string.
            std::string pair = keys.substr(start, comma - start);
            size_t equals = pair.find('=');
            one.keys[pair.substr(0, equals)] = pair.substr(equals + 1);
            start = comma == std::string::npos ? keys.size() : comma + 1;
        }
        result.commands.push_back(one);
        at = end + 2;
    }
    result.after = at == std::string::npos ? "" : text.substr(at);
    return result;
}

// Gathers six bits a character and gives out a byte whenever eight are there. For "TW", 19 and 22
// make twelve bits, 1238; shifted right by 4 that is 77, the letter M, with four bits kept for the
// next. Bits already used stay above and are cut off by the cast to a byte.
std::vector<uint8_t> from_base64(const std::string& text)
{
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        // Padding ends the data, so padding in the middle of the joined chunks would make the
        // image too short and fail the size check.
        if (c == '=')
            break;
        size_t value = alphabet.find(c);
        EXPECT_NE(value, std::string::npos) << "not base64: " << int(c);
        bits = bits << 6 | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(uint8_t(bits >> count));
        }
    }
    return bytes;
}

// The spare byte lets an image one byte too long come back with its real length, for the caller to
// refuse; one longer still makes uncompress report an error. Going in, got is the room there is,
// and coming out the bytes written.
std::vector<uint8_t> inflated(const std::vector<uint8_t>& compressed, size_t size)
{
    std::vector<uint8_t> bytes(size + 1);
    uLongf got = uLongf(bytes.size());
    EXPECT_EQ(uncompress(bytes.data(), &got, compressed.data(), uLong(compressed.size())), Z_OK);
    bytes.resize(got);
    return bytes;
}

// A picture that uses every index, and colours that tell them apart.
void test_picture(std::vector<uint8_t>* pixels, std::vector<uint32_t>* colours)
{
    // The index wraps at 256, and 7 is odd, so the first 256 pixels of a row take each index once.
    // Neighbours differ by 7 across and 3 down, so a picture shifted by a pixel does not pass.
    pixels->resize(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*pixels)[size_t(y * width + x)] = uint8_t(x * 7 + y * 3);
    colours->resize(256);
    // Red alone tells the indices apart, and the other channels run differently so that swapped
    // channels show: index 1 is 0xFF01FE25. The top byte is set although it is no part of the
    // colour sent, and must not leak into it.
    for (uint32_t i = 0; i < 256; ++i)
        (*colours)[i] = 0xFF000000 | i << 16 | (255 - i) << 8 | ((i * 37) & 0xFF);
}

struct kitty_case {
    const char* name;
    pixel_place place;
    int cell_width, cell_height;
    int sent_width, sent_height;  // what the image holds
    const char* columns_rows;     // c and r, or "" where the image is sent at its size
    const char* cursor;           // the cell it goes to
};

// A picture of 320k by 240k covers whole cells of 8x16 at 2x (80x30 of
// them) and of 10x20 at 3x (96x36), and the terminal enlarges the screen
// as it is to it; 240 rows are no whole number of 17-pixel cells.
const kitty_case cases[] = {
    {"one_to_one_is_sent_at_4_3", {1, 156, 67, 19, 3, 4, 16}, 8, 17, 320, 240, "", "\x1B[4;20H"},
    {"twice_over_whole_cells_is_enlarged_by_the_terminal", {2, 40, 32, 5, 2, 0, 0}, 8, 16, 320,
     200, "80,30", "\x1B[3;6H"},
    {"twice_over_part_cells_is_sent_enlarged", {2, 44, 40, 5, 2, 4, 6}, 8, 17, 640, 480, "",
     "\x1B[3;6H"},
    {"three_times_over_whole_cells", {3, 100, 100, 10, 5, 0, 0}, 10, 20, 320, 200, "96,36",
     "\x1B[6;11H"},
};

// The screen row that row y of a picture rows high shows: the one under
// its middle.
size_t nearest_row(size_t y, size_t rows)
{
    return size_t((double(y) + 0.5) * height / double(rows));
}

void PrintTo(const kitty_case& row, std::ostream* out)
{
    *out << (row.name);
}

class kitty_frames : public testing::TestWithParam<kitty_case> {};

TEST_P(kitty_frames, hold_every_pixel_in_its_colour_in_chunks_that_ask_no_reply)
{
    const kitty_case& test = GetParam();
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> colours;
    test_picture(&pixels, &colours);
    std::vector<char> out;
    ASSERT_TRUE(kitty_frame(pixels.data(), colours.data(), test.place, test.cell_width,
                            test.cell_height, &out));
    read_back got = split(out);
    EXPECT_EQ(got.before, test.cursor);
    EXPECT_EQ(got.after, "");
    ASSERT_GE(got.commands.size(), 1u);

    const auto& first = got.commands[0].keys;
    EXPECT_EQ(first.at("a"), "T");
    EXPECT_EQ(first.at("i"), "320200");
    EXPECT_EQ(first.at("p"), "1");
    EXPECT_EQ(first.at("f"), "24");
    EXPECT_EQ(first.at("o"), "z");
    EXPECT_EQ(first.at("C"), "1");
    EXPECT_EQ(first.at("X"), std::to_string(test.place.offset_x));
    EXPECT_EQ(first.at("Y"), std::to_string(test.place.offset_y));
    EXPECT_EQ(first.at("s"), std::to_string(test.sent_width));
    EXPECT_EQ(first.at("v"), std::to_string(test.sent_height));
    std::string columns_rows = first.count("c") ? first.at("c") + "," + first.at("r") : "";
    EXPECT_EQ(columns_rows, test.columns_rows);

    std::string payload;
    for (size_t i = 0; i < got.commands.size(); ++i) {
        const command& one = got.commands[i];
        bool last = i + 1 == got.commands.size();
        EXPECT_EQ(one.keys.at("q"), "2") << "command " << i;
        EXPECT_EQ(one.keys.at("m"), last ? "0" : "1") << "command " << i;
        if (i > 0) {
            EXPECT_EQ(one.keys.size(), 2u) << "a later chunk has only q and m";
        }
        EXPECT_LE(one.payload.size(), 4096u);
        if (!last) {
            EXPECT_EQ(one.payload.size(), 4096u);
        }
        payload += one.payload;
    }
    size_t sent_width = size_t(test.sent_width), sent_height = size_t(test.sent_height);
    size_t side = sent_width / width;
    std::vector<uint8_t> rgb = inflated(from_base64(payload), sent_width * sent_height * 3);
    ASSERT_EQ(rgb.size(), sent_width * sent_height * 3);
    int mismatches = 0;
    for (size_t y = 0; y < sent_height; ++y) {
        for (size_t x = 0; x < sent_width; ++x) {
            uint32_t colour = colours[pixels[nearest_row(y, sent_height) * width + x / side]];
            const uint8_t* got_pixel = &rgb[(y * sent_width + x) * 3];
            uint32_t shown = uint32_t(got_pixel[0]) << 16 | got_pixel[1] << 8 | got_pixel[2];
            if (shown != (colour & 0xFFFFFF) && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(places, kitty_frames, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<kitty_case>& row) {
                             return std::string(row.param.name);
                         });

TEST(kitty_frame, sends_nothing_where_nothing_fits)
{
    std::vector<uint8_t> pixels(width * height);
    std::vector<uint32_t> colours(256);
    std::vector<char> out = {'x'};
    EXPECT_TRUE(kitty_frame(pixels.data(), colours.data(), pixel_place{}, 8, 16, &out));
    EXPECT_TRUE(out.empty());
}

TEST(kitty_place, past_4x_keeps_only_scales_the_terminal_enlarges_exactly)
{
    const struct {
        const char* what;
        int columns, rows, cell_width, cell_height;
        int scale;
    } screens[] = {
        // 7x fits 8x17 cells, but 1680 rows are no whole number of them; nor are 1440 or 1200.
        {"part_cells_come_down_to_4x", 400, 100, 8, 17, 4},
        {"whole_cells_keep_6x", 400, 100, 8, 16, 6},
        {"whole_cells_keep_8x", 400, 100, 10, 20, 8},
        {"4x_is_sent_enlarged", 200, 60, 10, 21, 4},
        {"nothing_fits", 20, 10, 8, 16, 0},
    };
    // For 400x100 cells of 8x16, 3192x1584 pixels are clear of the last column and row, and the
    // 4:3 box is 2112x1584. That fits 6x, and 1920x1200 is 240 by 75 whole cells, so 6x stays.
    for (const auto& test : screens)
        EXPECT_EQ(kitty_place(test.columns, test.rows, test.cell_width, test.cell_height).scale,
                  test.scale)
            << test.what;
}

TEST(kitty_place, a_picture_the_terminal_enlarges_starts_at_the_nearest_cell)
{
    // 160x50 cells of 8x20: 1272x980 clear, a box of 1272x954 at 0,13, the
    // picture of 960x720 at 156,130, which is nearest cell 20, row 7.
    pixel_place place = kitty_place(160, 50, 8, 20);
    EXPECT_EQ(place.scale, 3);
    EXPECT_EQ(place.column, 20);
    EXPECT_EQ(place.row, 7);
    EXPECT_EQ(place.offset_x, 0);
    EXPECT_EQ(place.offset_y, 0);
    // Sent enlarged, it stays where it is, to the pixel: 160x58 cells of
    // 8x17, 1272x969 clear, a box of 1272x954 at 0,7, the picture at 156,124.
    place = kitty_place(160, 58, 8, 17);
    EXPECT_EQ(place.scale, 3);
    EXPECT_EQ(place.column * 8 + place.offset_x, 156);
    EXPECT_EQ(place.row * 17 + place.offset_y, 124);
}

}  // namespace
