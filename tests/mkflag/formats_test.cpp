// flagwave-mkflag on the same picture in every format, colour model and
// row order it reads, named and through a pipe, and on photos marked with
// each of the eight Exif orientations: the flag shows each the way up that
// a viewer shows it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "image/flag.h"
#include "tests/mkflag/test_pictures.h"
#include "tests/run_program.h"
#include "tests/temporary_files.h"

constexpr int flag_columns = flag_width, flag_rows = flag_height;

static int corner_tone(int row, int column)
{
    return row < 60 && column < 100 ? 1 : 0;
}

struct format_case {
    const char* name;
    saved_as format;
    int edge;     // rows and columns by the corner's edges left free, for lossy formats
    bool holed;   // the dark part transparent (white, but with alpha 0) rather than black
};

static const format_case format_cases[] = {
    {"corner.png", as_png, 0, false},
    {"corner-holed.png", as_png, 0, true},
    {"corner-grey.png", as_png_grey, 0, false},
    {"corner-grey16.png", as_png_grey16, 0, false},
    {"corner-rgb16.png", as_png_rgb16, 0, false},
    {"corner-grey-alpha.png", as_png_grey_alpha, 0, true},
    {"corner-indexed.png", as_png_indexed, 0, false},   // index 0 is white
    {"corner-keyed.png", as_png_keyed, 0, true},        // index 1 transparent white
    {"corner-interlaced.png", as_png_interlaced, 0, true},
    {"corner-odd-profile.png", as_png_odd_profile, 0, false},  // libpng's warning unsaid
    {"corner-noted.png", as_png_keyed_noted, 0, true},  // the notes passed over, not the rest
    {"corner.jpg", as_jpeg, 2, false},
    {"corner-grey.jpg", as_jpeg_grey, 2, false},
    {"corner-cmyk.jpg", as_cmyk_jpeg, 2, false},
    {"corner-cmyk-noted.jpg", as_cmyk_jpeg_noted, 2, false},  // its Adobe block still heeded
    {"corner.bmp", as_bmp32, 0, false},
    {"corner-24.bmp", as_bmp24, 0, false},
    {"corner-8.bmp", as_bmp8, 0, false},                // index 0 is white
    {"corner.tga", as_tga, 0, true},
    {"corner-top-down.tga", as_tga_top_down, 0, true},
    {"corner-rle.tga", as_tga_rle, 0, true},
    {"corner.gif", as_gif, 0, true},
    {"corner.webp", as_webp, 0, true},
    {"corner-lossy.webp", as_webp_lossy, 2, false},
    {"corner.tiff", as_tiff, 0, true},
    {"corner.heic", as_heif, 2, false},
    {"corner.avif", as_avif, 2, false},
    {"corner.svg", as_svg, 1, true},
};

static void PrintTo(const format_case& c, std::ostream* out)
{
    *out << c.name;
}

class mkflag_formats : public in_temporary_folder<testing::TestWithParam<format_case>> {};

// Flag pixels off the corner's tone, leaving out those near its edges.
static int wrong_pixels(const std::string& flag_path, int edge)
{
    load_flag(flag_path.c_str());
    const uint8_t* pixels = pixel_block();
    int wrong = 0;
    for (int row = 0; row < flag_rows; ++row) {
        for (int column = 0; column < flag_columns; ++column) {
            bool near_edge = abs(row - 60) < edge || abs(column - 100) < edge;
            if (!near_edge && pixels[row * flag_columns + column] != corner_tone(row, column))
                ++wrong;
        }
    }
    release_flag();
    return wrong;
}

// A white top-left quarter, in every format, colour model and row order
// those formats store (white is no ink at all in CMYK, black all four; an
// indexed white is index 0): the flag shows it top left, and so does the
// demo's loader, whether the picture is named or comes through a pipe.
TEST_P(mkflag_formats, each_format_comes_out_the_right_way_up)
{
    const format_case& c = GetParam();
    if (!can_save(c.format))
        GTEST_SKIP() << "this machine's libheif has no encoder to make the picture with";
    const rgba dark = c.holed ? clear : black;
    picture corner = draw_picture(400, 240, [dark](int x, int y) {
        return x < 200 && y < 120 ? white : dark;
    });
    save_picture(corner, c.format, folder + "/" + c.name);

    run_result run = run_program(MKFLAG_PATH, {c.name, "-o", "named.bmp"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(wrong_pixels(folder + "/named.bmp", c.edge), 0);

    run = run_program("sh", {"-c", std::string("cat ") + c.name + " | \"$0\" - -o piped.bmp",
                             MKFLAG_PATH}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(folder + "/piped.bmp"), read_file(folder + "/named.bmp"));
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_formats, testing::ValuesIn(format_cases),
                         [](const auto& param_info) { return case_name(param_info.param.name); });

// A picture file's name and its format.
struct named_format {
    const char* name;
    saved_as format;
};

static void PrintTo(const named_format& c, std::ostream* out)
{
    *out << c.name;
}

// Formats whose decoders take rows out of order or in pieces.
static const named_format fine_formats[] = {{"fine.png", as_png},
                                            {"fine-interlaced.png", as_png_interlaced},
                                            {"fine-interlaced.gif", as_gif_interlaced},
                                            {"fine.tiff", as_tiff},
                                            {"fine.webp", as_webp}};

class mkflag_fine : public in_temporary_folder<testing::TestWithParam<named_format>> {};

// A fine pattern at the flag's own size, a picture pixel to a flag pixel:
// a row or a pass left out, or put in the wrong place, shows.
TEST_P(mkflag_fine, every_pixel_reaches_its_place)
{
    auto lit = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2; };
    picture fine = draw_picture(flag_columns, flag_rows, [&](int x, int y) {
        return lit(x, y) ? white : black;
    });
    save_picture(fine, GetParam().format, folder + "/" + GetParam().name);
    run_result run = run_program(MKFLAG_PATH, {GetParam().name, "-o", "out.bmp"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string file = read_file(folder + "/out.bmp");
    int wrong = 0;
    for (int row = 0; row < flag_rows; ++row)
        for (int column = 0; column < flag_columns; ++column)
            wrong += file[1078 + size_t(row * flag_columns + column)] != lit(column, row);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_fine, testing::ValuesIn(fine_formats),
                         [](const auto& param_info) { return case_name(param_info.param.name); });

static const named_format large_cases[] = {{"large.png", as_png}, {"large.jpg", as_jpeg}};

class mkflag_large : public in_temporary_folder<testing::TestWithParam<named_format>> {};

constexpr int large_limit_mb = 256;  // the tool's peak, with room to spare, whatever the picture

// 16384x12208, 200 million pixels, in a fixed bound of memory: rows are
// averaged as they are decoded, and the picture is never held.
TEST_P(mkflag_large, a_picture_of_200_megapixels_converts_in_bounded_memory)
{
    const named_format& c = GetParam();
    if (!memory_limits_work(large_limit_mb))
        GTEST_SKIP() << "a memory limit cannot be set here (a sanitizer build)";
    save_large_corner(c.format, 16384, 12208, folder + "/" + c.name);
    std::string runner;
    std::vector<std::string> arguments =
        within_memory(large_limit_mb, MKFLAG_PATH, {c.name, "-o", "out.bmp"}, &runner);
    run_result run = run_program(runner, arguments, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(wrong_pixels(folder + "/out.bmp", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_large, testing::ValuesIn(large_cases),
                         [](const auto& param_info) { return case_name(param_info.param.name); });

struct orientation_case {
    const char* name;
    saved_as format;
    int orientation;
    bool right, low;      // where the mark is shown: right half or left, low or high
    bool wide;            // the mark is shown a quarter of the flag wide and half high, or not
};

// What a camera means by each: 2 to 4 flipped, 5 to 8 with the sides
// swapped; in a JPEG's Exif block, a PNG's eXIf chunk, a WebP's EXIF chunk
// and a TIFF's own tag.
static const orientation_case orientation_cases[] = {
    {"photo-1.jpg", as_jpeg, 1, false, false, true},
    {"photo-2.jpg", as_jpeg, 2, true, false, true},
    {"photo-3.jpg", as_jpeg, 3, true, true, true},
    {"photo-4.jpg", as_jpeg, 4, false, true, true},
    {"photo-5.jpg", as_jpeg, 5, false, false, false},
    {"photo-6.jpg", as_jpeg, 6, true, false, false},
    {"photo-7.jpg", as_jpeg, 7, true, true, false},
    {"photo-8.jpg", as_jpeg, 8, false, true, false},
    {"photo-6-noted.jpg", as_jpeg_noted, 6, true, false, false},  // Exif after XMP's block
    {"photo-6.png", as_png, 6, true, false, false},
    {"photo-3.webp", as_webp_lossy, 3, true, true, true},
    {"photo-8.tiff", as_tiff, 8, false, true, false},
};

static void PrintTo(const orientation_case& c, std::ostream* out)
{
    *out << c.name;
}

class mkflag_orientation : public in_temporary_folder<testing::TestWithParam<orientation_case>> {};

// A mark a quarter wide and half high in the top left of the stored
// picture; stretched, the flag shows it where the camera meant it to be.
TEST_P(mkflag_orientation, a_photo_is_shown_as_its_camera_meant)
{
    const orientation_case& c = GetParam();
    picture stored = draw_picture(400, 240, [](int x, int y) { return x < 100 && y < 120 ? white : black; });
    save_picture(stored, c.format, folder + "/" + c.name, c.orientation);
    run_result run = run_program(MKFLAG_PATH, {c.name, "--fit", "stretch"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;

    std::string file = read_file(folder + "/flag.bmp");
    int mark_columns = c.wide ? flag_columns / 4 : flag_columns / 2;
    int mark_rows = c.wide ? flag_rows / 2 : flag_rows / 4;
    int left = c.right ? flag_columns - mark_columns : 0, top = c.low ? flag_rows - mark_rows : 0;
    int wrong = 0;
    for (int row = 0; row < flag_rows; ++row) {
        for (int column = 0; column < flag_columns; ++column) {
            if (abs(column - left) < 2 || abs(column - left - mark_columns) < 2 || abs(row - top) < 2
                || abs(row - top - mark_rows) < 2)
                continue;  // lossy formats blur the edges
            bool mark = column >= left && column < left + mark_columns && row >= top
                     && row < top + mark_rows;
            wrong += file[1078 + size_t(row * flag_columns + column)] != mark;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_orientation, testing::ValuesIn(orientation_cases),
                         [](const auto& param_info) { return case_name(param_info.param.name); });

