// The PNG writer, read back by libpng: an indexed picture keeps its
// indices and its 256 colours, an RGBA one every byte, alpha included.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "tests/temporary_files.h"
#include "tools/common/png_file.h"

namespace {

// The starting values describe no picture: a file that cannot be opened comes back with colour
// type -1, which no PNG has, and fails the first check.
struct decoded {
    int width = 0, height = 0, colour_type = -1, bit_depth = 0;
    std::vector<uint8_t> rows;     // as stored: indices, or RGBA bytes
    std::vector<uint8_t> palette;  // red, green, blue triples
};

// Asks libpng for no conversions, so the rows come back in the form the file stores them, which is
// what lets the tests compare them with the bytes they handed in.
decoded read_png(const std::string& path)
{
    decoded got;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return got;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    got.width = int(png_get_image_width(png, info));
    got.height = int(png_get_image_height(png, info));
    got.colour_type = png_get_color_type(png, info);
    got.bit_depth = png_get_bit_depth(png, info);
    png_colorp colours;
    int count = 0;
    // colours and count are set only when the file has a palette, so an RGBA picture leaves
    // got.palette empty. The colours belong to info and are copied before it is destroyed.
    if (png_get_PLTE(png, info, &colours, &count))
        for (int i = 0; i < count; ++i)
            got.palette.insert(got.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
    // A row takes 37 bytes in the indexed test and 5 * 4 = 20 in the RGBA one. Reading each row
    // once suits a picture without interlacing.
    got.rows.resize(png_get_rowbytes(png, info) * size_t(got.height));
    for (int y = 0; y < got.height; ++y)
        png_read_row(png, got.rows.data() + size_t(y) * png_get_rowbytes(png, info), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return got;
}

class png_writer : public in_temporary_folder<testing::Test> {};

TEST_F(png_writer, keeps_an_indexed_pictures_every_index_and_colour)
{
    constexpr int width = 37, height = 11;  // rows of no round length
    std::vector<uint8_t> indices(width * height), palette(256 * 3);
    // 7 shares no factor with 256, so the first 256 of the 407 pixels use each index once; pixel
    // 37 gets 259 - 256 = 3.
    for (size_t p = 0; p < indices.size(); ++p)
        indices[p] = uint8_t(p * 7);
    // The values run down and wrap, starting with 255, 254, 253. Each colour starts 3 lower than
    // the last, modulo 256, so all 256 differ and a swapped pair would show.
    for (size_t c = 0; c < palette.size(); ++c)
        palette[c] = uint8_t(255 - c);
    char why[256];
    std::string path = folder + "/indexed.png";
    ASSERT_TRUE(write_png(path.c_str(), {indices.data(), width, height, palette.data()}, why,
                          sizeof why)) << why;
    decoded got = read_png(path);
    EXPECT_EQ(got.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(got.bit_depth, 8);
    EXPECT_EQ(got.width, width);
    EXPECT_EQ(got.height, height);
    EXPECT_TRUE(got.palette == palette);
    EXPECT_TRUE(got.rows == indices);
}

TEST_F(png_writer, keeps_an_rgba_pictures_every_byte_with_straight_alpha)
{
    constexpr int width = 5, height = 3;
    std::vector<uint8_t> rgba(width * height * 4);
    // The first pixel is 0, 17, 34 with alpha 51. A writer that multiplied colour by alpha would
    // store about 3 for the 17 and fail.
    for (size_t b = 0; b < rgba.size(); ++b)
        rgba[b] = uint8_t(b * 17);  // alpha from 0 up: colour under clear pixels too
    char why[256];
    std::string path = folder + "/icon.png";
    // The null palette is what marks the picture as RGBA.
    ASSERT_TRUE(write_png(path.c_str(), {rgba.data(), width, height, nullptr}, why, sizeof why))
        << why;
    decoded got = read_png(path);
    EXPECT_EQ(got.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(got.bit_depth, 8);
    EXPECT_EQ(got.width, width);
    EXPECT_EQ(got.height, height);
    EXPECT_TRUE(got.rows == rgba);
}

}  // namespace
