// flagwave-mkflag run as a user runs it, on small generated pictures: the
// file it writes, as ImageMagick reads it and pixel by pixel as the demo
// reads it.
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "image/flag.h"
#include "tests/mkflag/test_pictures.h"
#include "tests/reference/literal_wave.h"
#include "tests/run_program.h"
#include "tests/shown_pictures.h"
#include "tests/special_files.h"
#include "tests/temporary_files.h"
#include "tests/test_flags.h"

// Runs the built tool as a separate process inside a temporary folder, then judges it by its exit
// status, its two output streams and the files it leaves. The golden table pairs a drawn picture
// and its options with a function that gives the tone of any flag pixel, so a case states its
// result as geometry rather than as a stored file. The single runs check the report, the warning,
// overwriting and the preview, and the outputs table checks where each result lands. Flag files
// are read directly: the pixels start at byte 1078, one byte each, top row first. Preview checks
// install the written flag as the current one before they render a reference frame from it.
constexpr int flag_columns = flag_width, flag_rows = flag_height;
constexpr int any_tone = -1;  // an edge pixel that may go either way

// The picture and the expected tones are functions, so a picture is drawn only when its test runs.
// The description also becomes the test's name, and GoogleTest needs those to differ within a
// suite.
struct golden_case {
    const char* what;
    std::function<picture()> draw;
    saved_as format;
    std::vector<std::string> options;
    std::function<int(int row, int column)> expected;  // 0, 1 or any_tone
};

// An opaque grey keeps its value as its luminance level, so a case with greys 90 and 110 lies
// plainly on either side of a threshold of 100.
static rgba grey(int v)
{
    return {uint8_t(v), uint8_t(v), uint8_t(v), 255};
}

static bool in_disc(double x, double y, double cx, double cy, double radius)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

static picture square_disc()
{
    // Under the default crop the flag shows the middle 300x180 at 1.5 picture pixels to a flag
    // pixel, so the radius of 60 becomes 40 about the flag's centre. Adding 0.5 tests each pixel
    // at its middle, which keeps the disc symmetrical.
    return draw_picture(300, 300, [](int x, int y) {
        return in_disc(x + 0.5, y + 0.5, 150, 150, 60) ? white : black;
    });
}

// Both halves opaque on the right, white over black; on the left white that
// is transparent, then alpha 127 (still transparent) and 128 (not).
static picture half_transparent()
{
    // The picture has the flag's own size, so its columns and rows are the flag's. The transparent
    // part is white on purpose: if its alpha were ignored it would come out as foreground.
    return draw_picture(200, 120, [](int x, int y) {
        if (x < 90)
            return rgba{255, 255, 255, 0};
        if (x < 100)
            return rgba{255, 255, 255, uint8_t(x < 95 ? 127 : 128)};
        return y < 60 ? white : black;
    });
}

// A black field: white rows 0 to 9, and a white band over rows 105 to 134.
static picture tall()
{
    // Cropped, the flag shows picture rows 102 to 137 at 0.3 a flag row, so the band's edges fall
    // at (105 - 102) / 0.3 = 10 and (135 - 102) / 0.3 = 110. The white rows at the top lie outside
    // that crop and show only when the picture is stretched or padded.
    return draw_picture(60, 240, [](int, int y) {
        return y < 10 || (y >= 105 && y < 135) ? white : black;
    });
}

// Red, green and blue in thirds, left to right.
static picture primaries()
{
    // The widths are 60, 60 and 80. At a threshold of 120, red (127) and green (220) are
    // foreground and blue (76) is not, so the tone changes once, at column 120.
    return draw_picture(200, 120, [](int x, int) {
        return x < 60 ? rgba{255, 0, 0, 255} : x < 120 ? rgba{0, 255, 0, 255} : rgba{0, 0, 255, 255};
    });
}

static int disc_tone(int row, int column)
{
    // The disc's radius on the flag is 40. Pixels whose middles lie between 39 and 41 from the
    // centre are left open, because the edge runs through them and their averaged level may fall
    // either side of the threshold.
    double dx = column + 0.5 - 100, dy = row + 0.5 - 60, distance_squared = dx * dx + dy * dy;
    return distance_squared < 39 * 39 ? 1 : distance_squared > 41 * 41 ? 0 : any_tone;
}

static int tall_stretched_tone(int row)
{
    // Two picture rows make one flag row here, so the band runs from 52.5 to 67.5: flag row 52
    // averages picture rows 104 (black) and 105 (white), and row 67 averages 134 and 135. Padding
    // uses the same vertical step, so that case shares this function.
    if (row == 52 || row == 67)
        return any_tone;  // half band, half field
    return row < 5 || (row >= 53 && row <= 66) ? 1 : 0;
}

// Most expectations follow from the scale. In the one-pixel line case two picture pixels make one
// flag pixel, so each line fills half a cell, and the lines recur every 4 flag pixels; a
// half-white cell still has to fall on the dark side. Inverting makes only the opaque black
// foreground, since transparent pixels stay background either way.
static const golden_case cases[] = {
    {"a white disc on black comes out a centred disc of the same shape", square_disc, as_png, {},
     disc_tone},
    {"alpha below 128 is background, whatever its colour", half_transparent, as_png, {},
     [](int row, int column) { return column >= 95 && (column < 100 || row < 60) ? 1 : 0; }},
    {"a GIF's transparent colour is background", half_transparent, as_gif, {},
     [](int row, int column) { return column >= 95 && (column < 100 || row < 60) ? 1 : 0; }},
    {"invert swaps the opaque tones and leaves transparency background", half_transparent, as_png,
     {"--invert"}, [](int row, int column) { return column >= 100 && row >= 60 ? 1 : 0; }},
    {"stripes keep their order from the top",
     [] { return draw_picture(200, 120, [](int, int y) { return y / 10 % 2 ? black : white; }); },
     as_png, {}, [](int row, int) { return row / 10 % 2 ? 0 : 1; }},
    {"one-pixel lines survive halving, across and down",
     [] { return draw_picture(400, 240, [](int x, int y) { return x % 8 == 1 || y % 8 == 1 ? black : white; }); },
     as_png, {}, [](int row, int column) { return row % 4 && column % 4 ? 1 : 0; }},
    {"an enlarged picture keeps its columns",
     [] { return draw_picture(20, 12, [](int x, int) { return x / 2 % 2 ? black : white; }); },
     as_png, {"--fit", "stretch"}, [](int, int column) { return column / 20 % 2 ? 0 : 1; }},
    {"a tall picture cropped shows its middle", tall, as_bmp32, {"--fit", "crop"},
     [](int row, int) { return row == 9 || row == 10 || row == 109 || row == 110 ? any_tone
                               : row > 10 && row < 109 ? 1 : 0; }},
    {"crop is the default fit", tall, as_bmp32, {},
     [](int row, int) { return row == 9 || row == 10 || row == 109 || row == 110 ? any_tone
                               : row > 10 && row < 109 ? 1 : 0; }},
    {"a tall picture stretched fills the flag", tall, as_bmp32, {"--fit", "stretch"},
     [](int row, int) { return tall_stretched_tone(row); }},
    {"a tall picture padded stands in the middle on background", tall, as_bmp32, {"--fit", "pad"},
     [](int row, int column) { return column < 85 || column > 114 ? 0 : tall_stretched_tone(row); }},
    {"a threshold given is used as it is",
     [] { return draw_picture(200, 120, [](int x, int) { return grey(x < 100 ? 90 : 110); }); },
     as_png, {"--threshold", "100"}, [](int, int column) { return column < 100 ? 0 : 1; }},
    {"luminance is weighed in linear light: red is 127, green 220, blue 76", primaries, as_png,
     {"--threshold", "120"}, [](int, int column) { return column < 120 ? 1 : 0; }},
    {"a CMYK JPEG's inks come out as the colours they print", primaries,
     as_cmyk_jpeg, {"--threshold", "120"},
     [](int, int column) { return abs(column - 120) < 2 ? any_tone : column < 120 ? 1 : 0; }},
    // Stored as YCbCr, white is (255, 128, 128) and black (0, 128, 128):
    // read as RGB, as the Adobe block says, the dark half's luminance is 115.
    {"an Adobe block that says a JPEG's samples are RGB is heeded",
     [] { return draw_picture(200, 120, [](int x, int) { return x < 100 ? white : black; }); },
     as_jpeg_adobe_rgb, {"--threshold", "100"}, [](int, int) { return 1; }},
    {"a GIF's first frame stands where it is placed on its screen, the rest transparent",
     [] { return draw_picture(400, 240, [](int x, int y) {
              // Halved, the patch covers flag columns 150 to 174 and rows 75 to 98, and its white
              // part ends at 174 / 2 = row 87. A frame drawn at the screen's corner, or stretched
              // over the flag, would miss those places.
              bool patch = x >= 300 && x < 350 && y >= 150 && y < 198;
              return !patch ? clear : y < 174 ? white : black;
          }); },
     as_gif_trimmed, {},
     [](int row, int column) { return column >= 150 && column < 175 && row >= 75 && row < 87 ? 1 : 0; }},
};

// GoogleTest finds this by the parameter's type and prints the description in failure messages
// instead of the struct's raw bytes.
static void PrintTo(const golden_case& c, std::ostream* out)
{
    *out << c.what;
}

class mkflag_golden : public in_temporary_folder<testing::TestWithParam<golden_case>> {};

TEST_P(mkflag_golden, writes_the_flag_the_picture_shows)
{
    const golden_case& c = GetParam();
    // The name has no extension, so the tool has to tell the format from the content.
    save_picture(c.draw(), c.format, folder + "/picture");
    std::vector<std::string> arguments = {"picture"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    run_result run = run_program(MKFLAG_PATH, arguments, folder);
    ASSERT_EQ(run.status, 0) << run.err;

    expect_viewers_see_the_flag(folder + "/flag.bmp");
    std::string file = read_file(folder + "/flag.bmp");
    int wrong = 0;
    for (int row = 0; row < flag_rows; ++row) {
        for (int column = 0; column < flag_columns; ++column) {
            int expected = c.expected(row, column);
            int got = file[1078 + size_t(row * flag_columns + column)];
            // The count goes up only on a mismatch, and only the first five are listed, so a flag
            // that is wrong throughout doesn't flood the log. The total is checked after the
            // loops.
            if (expected != any_tone && got != expected && ++wrong <= 5)
                ADD_FAILURE() << "row " << row << " column " << column << ": " << got;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The exact listing also catches a working file left behind beside the flag.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"flag.bmp", "picture"}));
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_golden, testing::ValuesIn(cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

class mkflag_run : public in_temporary_folder<testing::Test> {};

static int threshold_said(const std::string& out)
{
    // The 10 is the length of the searched text, and atoi stops at the first character that is no
    // digit, so "threshold 117 (Otsu)" gives 117. A report without the word gives -1.
    size_t at = out.find("threshold ");
    return at == std::string::npos ? -1 : atoi(out.c_str() + at + 10);
}

TEST_F(mkflag_run, says_what_it_wrote_and_its_threshold_gives_the_same_flag)
{
    save_picture(square_disc(), as_png, folder + "/disc.png");
    run_result run = run_program(MKFLAG_PATH, {"disc.png"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string file = read_file(folder + "/flag.bmp");
    int foreground = 0;
    // Pixel bytes are 0 or 1, so their sum is the number of foreground pixels.
    for (size_t p = 1078; p < file.size(); ++p)
        foreground += file[p];
    char line[128];
    // The threshold is copied from the report, so this comparison proves the wording and the
    // percentage but not that number; the second run does that. The disc covers about 5027 of the
    // 24000 pixels, close to 20.9%.
    snprintf(line, sizeof line, "wrote flag.bmp: threshold %d (Otsu), %.1f%% foreground\n",
             threshold_said(run.out), 100.0 * foreground / 24000);
    EXPECT_EQ(run.out, line);
    EXPECT_EQ(run.err, "");

    run_result again = run_program(MKFLAG_PATH, {"disc.png", "-o", "again.bmp", "--threshold",
                                   std::to_string(threshold_said(run.out))}, folder);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file(folder + "/again.bmp"), file);
}

TEST_F(mkflag_run, makes_the_shipped_flag_from_itself_byte_for_byte)
{
    // Without -o the result goes to flag.bmp in the working folder, so the shipped file is only
    // read. Comparing whole files covers the bytes before the pixels too.
    run_result run = run_program(MKFLAG_PATH, {SOURCE_DIR "/assets/flag.bmp"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(folder + "/flag.bmp"), read_file(SOURCE_DIR "/assets/flag.bmp"));
}

TEST_F(mkflag_run, warns_when_the_flag_is_all_one_tone)
{
    // A single grey offers no two tones to divide. The tool still succeeds and writes the flag,
    // and the warning is all that tells the user.
    save_picture(draw_picture(50, 30, [](int, int) { return grey(200); }), as_png, folder + "/plain.png");
    run_result run = run_program(MKFLAG_PATH, {"plain.png"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning: the flag is all foreground"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(folder + "/flag.bmp").substr(1078), std::string(24000, '\1'));
}

TEST_F(mkflag_run, replaces_a_flag_only_when_forced)
{
    save_picture(square_disc(), as_png, folder + "/disc.png");
    write_file(folder + "/flag.bmp", "an older flag");
    EXPECT_EQ(run_program(MKFLAG_PATH, {"disc.png"}, folder).status, 1);
    EXPECT_EQ(read_file(folder + "/flag.bmp"), "an older flag");
    EXPECT_EQ(run_program(MKFLAG_PATH, {"disc.png", "--force"}, folder).status, 0);
    EXPECT_EQ(read_file(folder + "/flag.bmp").size(), 25078u);
}

// Red, green and blue bytes of a PNG, whatever its kind.
static std::vector<uint8_t> read_png_rgb(const std::string& bytes, int* width, int* height)
{
    png_image image = {};
    // libpng's simplified reader refuses an image whose version isn't set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    // The format has to be set between the two reading calls: it makes libpng convert any colour
    // type to three bytes a pixel, and PNG_IMAGE_SIZE on the next line depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    *width = int(image.width);
    *height = int(image.height);
    return pixels;
}

// The frame row that preview row y shows: 480 rows for 200, every 12
// showing 5 of them, 2, 3, 2, 3 and 2 times, each the nearest the row's
// middle.
static int frame_row(int y)
{
    // Preview row 5 has its middle at 5.5 * 5 / 12 = 2.29, inside frame row 2, and the last row,
    // 479, gives 39 * 5 + 4 = 199.
    static const int in_twelve[12] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4};
    return y / 12 * 5 + in_twelve[y % 12];
}

// The pixels of a preview that differ from the literal renderer's first
// frame of the flag, each frame pixel two across and the rows as above.
static int wrong_in_preview(const std::string& png, const std::string& flag_file)
{
    // The sizes start at 0 because a PNG that cannot be read leaves them untouched, and the size
    // check then fails.
    int width = 0, height = 0;
    std::vector<uint8_t> preview = read_png_rgb(png, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Stops before the loops index a buffer of another size. The -1 also fails the callers, which
    // expect 0.
    if (width != 640 || height != 480)
        return -1;
    // The renderer draws whichever flag is current, so this has to come before the frame is made.
    use_flag(std::vector<uint8_t>(flag_file.begin() + 1078, flag_file.end()));
    std::vector<uint8_t> frame = frame_of(draw_wave_literal, 0);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint8_t* got = &preview[size_t(y * 640 + x) * 3];
            // The frame is 320 pixels wide and holds palette indexes, so the comparison goes
            // through the VGA colour of each.
            uint8_t index = frame[size_t(frame_row(y) * 320 + x / 2)];
            wrong += rgb_bytes{got[0], got[1], got[2]} != vga_colour(index);
        }
    }
    return wrong;
}

TEST_F(mkflag_run, previews_the_first_frame_the_demo_draws_of_the_flag_at_four_thirds)
{
    save_picture(square_disc(), as_png, folder + "/disc.png");
    run_result run = run_program(MKFLAG_PATH, {"disc.png", "--preview", "preview.png"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // report begins with these words.
    EXPECT_EQ(run.out.rfind("wrote flag.bmp and preview.png: ", 0), 0u) << run.out;
    std::string preview = read_file(folder + "/preview.png");
    EXPECT_EQ(wrong_in_preview(preview, read_file(folder + "/flag.bmp")), 0);
}

// How flagwave-mkflag uses the atomic writer, which its own tests check on
// every kind of place: where each output lands, and where the report goes.
using place_in = std::function<std::string(const std::string& folder)>;

// Places are functions of the folder because the table is built before any test has one.
struct output_case {
    const char* what;
    place_in flag;     // given to -o, and where the flag must land; "-" for the output stream
    place_in preview;  // given to --preview, and where it must land; null for none
    bool (*runs_here)() = nullptr;  // false where the row cannot be set up
    bool forced = false;            // with --force
};

static place_in named(const std::string& name)
{
    // The dash passes through unchanged, as the tool's sign for the output stream. The name is
    // captured by value because the returned function outlives this call.
    return [name](const std::string& folder) { return name == "-" ? name : folder + "/" + name; };
}

static bool fat_here()
{
    return !fat_folder().empty();
}

// The /dev/stdout row has its own function because named() would put the folder in front of it.
// The longest name is 251 letters plus the 4 of ".bmp".
static const output_case output_cases[] = {
    {"the flag alone to the output stream, and the report to the error stream", named("-"),
     nullptr},
    {"the flag to the output stream by its name",
     [](const std::string&) { return std::string("/dev/stdout"); }, nullptr, nullptr, true},
    {"the preview alone to the output stream", named("flag.bmp"), named("-")},
    {"a new flag on a FAT stick, which has no hard links",
     [](const std::string&) { return fat_folder() + "/FLAG.BMP"; }, nullptr, fat_here},
    {"a name of 255 bytes, the most the file system takes", named(std::string(251, 'f') + ".bmp"),
     nullptr},
};

static void PrintTo(const output_case& c, std::ostream* out)
{
    *out << c.what;
}

class mkflag_outputs : public in_temporary_folder<testing::TestWithParam<output_case>> {};

// The shipped flag made from itself, so that the bytes are known.
TEST_P(mkflag_outputs, land_where_named_with_the_report_out_of_the_way)
{
    const output_case& c = GetParam();
    // This has to come before the paths are worked out, since the FAT row's path already needs
    // that folder.
    if (c.runs_here && !c.runs_here())
        GTEST_SKIP() << "this machine cannot set the case up (FAT through FUSE)";
    // Calling an empty std::function throws, hence the test for a preview. The empty path that
    // results matches neither stream.
    std::string flag_path = c.flag(folder), preview_path = c.preview ? c.preview(folder) : "";
    std::vector<std::string> arguments = {SOURCE_DIR "/assets/flag.bmp", "-o", flag_path};
    if (c.preview)
        arguments.insert(arguments.end(), {"--preview", preview_path});
    if (c.forced)
        arguments.push_back("--force");
    run_result run = run_program(MKFLAG_PATH, arguments, folder);
    ASSERT_EQ(run.status, 0) << run.err;

    std::string shipped = read_file(SOURCE_DIR "/assets/flag.bmp");
    bool flag_out = flag_path == "-" || flag_path == "/dev/stdout";
    bool preview_out = preview_path == "-";
    // When the flag goes to the output stream, everything captured there must equal the file, so a
    // single word of the report mixed in fails the comparison.
    std::string flag = flag_out ? run.out : read_file(flag_path);
    // Compared as a truth value so that a failure prints two sizes rather than 25078 bytes of
    // binary twice.
    EXPECT_TRUE(flag == shipped) << flag.size() << " bytes, not the flag's " << shipped.size();
    if (c.preview) {
        std::string preview = preview_out ? run.out : read_file(preview_path);
        EXPECT_EQ(wrong_in_preview(preview, shipped), 0);
    }
    // The report moves to the error stream as soon as either result takes the output stream.
    // Otherwise it stays on the output stream, and the error stream must be empty.
    std::string& report = flag_out || preview_out ? run.err : run.out;
    EXPECT_EQ(report.rfind("wrote ", 0), 0u) << report;
    if (!flag_out && !preview_out) {
        EXPECT_EQ(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_outputs, testing::ValuesIn(output_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });
