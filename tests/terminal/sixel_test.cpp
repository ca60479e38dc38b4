// Sixel images read back as a terminal reads them, every pixel compared
// with the picture in the colour xterm shows for the percent sent; the
// percents against xterm's own conversion as it was seen on screen; and
// the exact bytes of a picture of one colour.
#include "vga/terminal/sixel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int width = 320, height = 200;

// The 8-bit level xterm 379 showed for each percent 0 to 100, read from a
// screenshot of a sixel image of 101 colours.
const int xterm_shows[101] = {
    0,   2,   5,   7,   10,  12,  15,  17,  20,  23,  25,  28,  30,  33,  35,  38,  40,
    43,  46,  48,  51,  53,  56,  58,  61,  63,  66,  69,  71,  74,  76,  79,  81,  84,
    87,  89,  92,  94,  97,  99,  102, 104, 107, 110, 112, 115, 117, 120, 122, 125, 127,
    130, 133, 135, 138, 140, 143, 145, 148, 151, 153, 156, 158, 161, 163, 166, 168, 171,
    174, 176, 179, 181, 184, 186, 189, 191, 194, 197, 199, 202, 204, 207, 209, 212, 215,
    217, 220, 222, 225, 227, 230, 232, 235, 238, 240, 243, 245, 248, 250, 253, 255};

// The nearest level xterm can show to level.
int nearest_shown(int level)
{
    // Starting from 0, which is itself in the table, and replacing only on a strictly smaller
    // difference, a tie keeps the lower level: level 1 lies one away from both 0 and 2, and gives
    // 0.
    int best = 0;
    for (int shown : xterm_shows)
        if (abs(shown - level) < abs(best - level))
            best = shown;
    return best;
}

TEST(sixel_percent, brings_every_level_to_the_nearest_xterm_can_show)
{
    for (int level = 0; level < 256; ++level) {
        int percent = sixel_percent(level);
        ASSERT_GE(percent, 0);
        ASSERT_LE(percent, 100);
        // Distances are compared, not percents, so either side of a tie passes: level 1 may go out
        // as 0 or 1 percent, shown as 0 or 2.
        EXPECT_EQ(abs(xterm_shows[percent] - level), abs(nearest_shown(level) - level))
            << "level " << level << " sent as " << percent << "%";
    }
}

// A sixel image as the terminal draws it: each pixel's register, -1 where
// none was drawn, and the registers' colours in percent.
struct decoded {
    std::string before;  // ahead of the image
    int width = 0, height = 0;
    // Row by row, width entries to a row.
    std::vector<int> registers;
    // Red, green and blue by register number; a register that was selected but never defined has
    // no entry.
    std::map<int, std::vector<int>> percents;
    // True only if the string terminator is the very last thing in the bytes.
    bool closed = false;
};

// Reads a decimal number and leaves *at on the first byte after it. Where there is no digit it
// gives 0 and does not move.
int number_at(const std::string& text, size_t* at)
{
    int value = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9')
        value = value * 10 + (text[(*at)++] - '0');
    return value;
}

// Walks the image once, keeping the pen's column, its band of six rows and the colour selected.
// Only set bits draw, so several colours can fill one band in turn, each after a return to its
// left edge.
decoded decode(const std::vector<char>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    decoded image;
    size_t at = text.find("\x1BP");
    image.before = text.substr(0, at);
    // The search for q skips the numbers that stand between the opening code and the image data,
    // as in 0;1;0q.
    at = text.find('q', at) + 1;
    EXPECT_EQ(text[at], '"') << "no raster attributes";
    ++at;
    int aspect_numerator = number_at(text, &at);
    ++at;
    int aspect_denominator = number_at(text, &at);
    EXPECT_EQ(aspect_numerator, 1);
    EXPECT_EQ(aspect_denominator, 1);
    // Each such step passes over one separator, since number_at stops in front of it.
    ++at;
    image.width = number_at(text, &at);
    ++at;
    image.height = number_at(text, &at);
    image.registers.assign(size_t(image.width * image.height), -1);
    int x = 0, band = 0, colour = -1;
    while (at < text.size()) {
        char c = text[at];
        if (c == '\x1B') {
            // Anything after the terminator leaves closed false, so stray bytes behind the image
            // are caught.
            image.closed = text.compare(at, 2, "\x1B\\") == 0 && at + 2 == text.size();
            break;
        }
        ++at;
        int repeat = 1;
        if (c == '#') {
            colour = number_at(text, &at);
            // "#5;2;100;0;0" defines register 5 and selects it as well; "#5" alone only selects
            // it.
            if (at < text.size() && text[at] == ';') {
                std::vector<int> values;
                while (at < text.size() && text[at] == ';') {
                    ++at;
                    values.push_back(number_at(text, &at));
                }
                EXPECT_EQ(values.size(), 4u);
                EXPECT_EQ(values[0], 2) << "colours in RGB percent";
                image.percents[colour] = {values[1], values[2], values[3]};
            }
            continue;
        }
        if (c == '$') {
            x = 0;
            continue;
        }
        if (c == '-') {
            x = 0;
            ++band;
            continue;
        }
        // A run such as "!320~" stands for the same sixel 320 times: the count is read first, then
        // c becomes the sixel it applies to.
        if (c == '!') {
            repeat = number_at(text, &at);
            c = text[at++];
        }
        EXPECT_TRUE(c >= '?' && c <= '~') << "not a sixel: " << int(c);
        // The six bits are one column of the band, the lowest at the top: '?' gives 0, nothing
        // drawn, '@' gives 1, the top pixel alone, and '~' gives 63, all six.
        int bits = c - '?';
        for (int i = 0; i < repeat; ++i, ++x) {
            for (int bit = 0; bit < 6; ++bit) {
                int y = band * 6 + bit;
                // The shift binds before the &, so this tests one bit. A clear bit leaves the
                // pixel as an earlier colour drew it.
                if (bits & 1 << bit) {
                    // Drawing outside the stated size fails the test, while the condition below
                    // keeps the write inside registers.
                    EXPECT_LT(x, image.width);
                    EXPECT_LT(y, image.height);
                    if (x < image.width && y < image.height)
                        image.registers[size_t(y * image.width + x)] = colour;
                }
            }
        }
    }
    return image;
}

// Indices come in runs of three across and change from row to row: x 10, y 2 gives 3 ^ 10 = 9. No
// two colours are alike, so a wrong register shows up; entry 5 is 0xFF05FAB9.
void test_picture(std::vector<uint8_t>* pixels, std::vector<uint32_t>* colours)
{
    pixels->resize(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*pixels)[size_t(y * width + x)] = uint8_t((x / 3) ^ (y * 5));
    colours->resize(256);
    for (uint32_t i = 0; i < 256; ++i)
        (*colours)[i] = 0xFF000000 | i << 16 | (255 - i) << 8 | ((i * 37) & 0xFF);
}

class sixel_frames : public testing::TestWithParam<int> {};

TEST_P(sixel_frames, draw_every_pixel_in_the_colour_nearest_to_its_own)
{
    int scale = GetParam();
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> colours;
    test_picture(&pixels, &colours);
    std::vector<char> out;
    // The 7 and 4 come back as column 8 and row 5 in the cursor code below, which counts from one
    // and names the row first.
    sixel_frame(pixels.data(), colours.data(), pixel_place{scale, 0, 0, 7, 4, 0, 0}, &out);
    decoded image = decode(out);
    EXPECT_EQ(image.before, "\x1B[5;8H");
    EXPECT_TRUE(image.closed);
    // 4:3: 240 rows for each 200, each the screen's row under its middle.
    ASSERT_EQ(image.width, width * scale);
    ASSERT_EQ(image.height, 240 * scale);
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y) {
        // At scale 1, rows 2 and 3 have their middles at 2.08 and 2.92 in the source, so both show
        // its row 2; row 4, at 3.75, shows row 3.
        int source_row = int((y + 0.5) * height / image.height);
        for (int x = 0; x < image.width; ++x) {
            uint32_t colour = colours[pixels[size_t(source_row * width + x / scale)]];
            int drawn = image.registers[size_t(y * image.width + x)];
            // Catches pixels never drawn and registers never defined, and so guards the lookup in
            // the loop below, which runs only while same holds.
            bool same = drawn >= 0 && image.percents.count(drawn) != 0;
            for (int component = 0; same && component < 3; ++component) {
                int level = int(colour >> (16 - 8 * component) & 0xFF);
                // Stricter than the percent test above: on a tie the lower level must be the one
                // shown, because that is what nearest_shown returns.
                same = xterm_shows[image.percents[drawn][size_t(component)]] == nearest_shown(level);
            }
            // Every mismatch is counted, but only the first three are named, to keep a broken
            // image from flooding the output.
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " at " << scale << "x";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(scales, sixel_frames, testing::Values(1, 2, 3, 4));

TEST(sixel_frame, defines_only_the_colours_in_use_and_codes_runs)
{
    std::vector<uint8_t> pixels(width * height, 5);
    std::vector<uint32_t> colours(256, 0xFF000000);
    // The other 255 entries are black and no pixel uses them, so a definition of any of them would
    // break the match below.
    colours[5] = 0xFFFF0000;
    std::vector<char> out;
    sixel_frame(pixels.data(), colours.data(), pixel_place{1, 0, 0, 0, 0, 0, 0}, &out);
    // 240 rows: 40 bands of six.
    std::string expected = "\x1B[1;1H\x1BP0;1;0q\"1;1;320;240#5;2;100;0;0";
    // The first 39 bands end with a line feed and the last with the terminator alone. The colour
    // is selected afresh in every band, though it never changes.
    for (int band = 0; band < 39; ++band)
        expected += "#5!320~-";
    expected += "#5!320~\x1B\\";
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(sixel_frame, leaves_out_what_is_blank_at_the_end_of_a_colours_row)
{
    std::vector<uint8_t> pixels(width * height, 0);
    for (int y = 0; y < height; ++y)
        pixels[size_t(y * width)] = 1;  // the first column alone
    std::vector<uint32_t> colours(256, 0xFF000000);
    std::vector<char> out;
    sixel_frame(pixels.data(), colours.data(), pixel_place{2, 0, 0, 0, 0, 0, 0}, &out);
    std::string text(out.begin(), out.end());
    EXPECT_NE(text.find("#0?" "?!638~$#1~~-"), std::string::npos) << text.substr(0, 80);
}

}  // namespace
