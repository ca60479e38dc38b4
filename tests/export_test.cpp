#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures.h"
#include "tests/frame_fixture.h"
#include "tests/reference/literal_wave.h"
#include "tools/export/export_args.h"
#include "tools/export/gif_file.h"
#include "vga/host/dac.h"
#include "vga/palette.h"
#include "wave/wave.h"

namespace {

TEST(ExportArgs, ParsesEveryOption)
{
    const char* argv[] = {"flagwave-export", "--flag", "f.bmp", "--png", "out", "--gif", "a.gif",
                          "--scale", "3", "--fps", "50"};
    export_options options;
    char why[256];
    ASSERT_EQ(parse_export_args(11, argv, &options, why, sizeof why), parse_ok);
    EXPECT_STREQ(options.flag, "f.bmp");
    EXPECT_STREQ(options.png_dir, "out");
    EXPECT_STREQ(options.gif_path, "a.gif");
    EXPECT_EQ(options.scale, 3);
    EXPECT_EQ(options.fps, 50);
}

TEST(ExportArgs, RefusesBadArgumentsSayingWhy)
{
    const struct {
        std::vector<const char*> args;
        parse_result result;
        const char* why;
    } cases[] = {
        {{"--png", "d", "--scale", "0"}, parse_bad, "--scale takes 1 to 8, not \"0\""},
        {{"--png", "d", "--scale", "99"}, parse_bad, "--scale takes 1 to 8"},
        {{"--png", "d", "--scale", "2x"}, parse_bad, "--scale takes"},
        {{"--png", "d", "--fps", "-1"}, parse_bad, "--fps takes 1 to 100, not \"-1\""},
        {{"--png", "d", "--fps", "0"}, parse_bad, "--fps takes"},
        {{"--png", "d", "--speed", "2"}, parse_bad, "unknown option \"--speed\""},
        {{"frames"}, parse_bad, "unknown option \"frames\""},
        {{"--png"}, parse_bad, "--png needs a value"},
        {{"--gif", ""}, parse_bad, "--gif needs a value"},
        {{"--flag", "f.bmp"}, parse_bad, "nothing to write"},
        {{}, parse_bad, "nothing to write"},
        {{"--png", "d", "--help"}, parse_help, ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"flagwave-export"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        export_options options;
        char why[256] = "";
        EXPECT_EQ(parse_export_args(int(argv.size()), argv.data(), &options, why, sizeof why), c.result)
            << c.why;
        EXPECT_NE(strstr(why, c.why), nullptr) << why;
    }
}

TEST(GifDelays, SumToTheTrueTimeAndNeverGoBelowTwo)
{
    const struct {
        int fps;
        std::vector<int> delays;
    } cases[] = {
        {35, {3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 2, 3}},
        {25, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {30, {3, 4, 3, 3, 4, 3, 3, 4, 3, 3, 4, 3}},
        {1, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
        {70, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {100, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        std::vector<int> delays(12);
        gif_delays(c.fps, 12, delays.data());
        EXPECT_EQ(delays, c.delays) << c.fps << " fps";
    }
}

run_result run_export(const std::vector<std::string>& arguments, const std::string& folder)
{
    return run_program(BIN_DIR "/flagwave-export", arguments, folder);
}

uint8_t bands(int row, int column)
{
    return uint8_t((row / 8 + column / 16) % 2);
}

class Export : public testing::Test {
protected:
    void SetUp() override { flag = write_flag_file(folder, make_pixels(bands)); }

    std::vector<uint8_t> expected_frame(int16_t phase)
    {
        use_flag(make_pixels(bands));
        std::vector<uint8_t> frame = frame_of(draw_wave_literal, phase);
        return frame;
    }

    std::string folder = temporary_folder();
    std::string flag;
};

TEST_F(Export, WritesTwelveIndexedPngsOfTheFramesAndTheDac)
{
    run_result result = run_export({"--flag", flag, "--png", "frames"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    build_palette();
    for (int k = 0; k < phases_per_cycle; ++k) {
        int phase = phase_of_frame(k);
        char name[64];
        snprintf(name, sizeof name, "/frames/frame-%03d.png", phase);
        FILE* file = fopen((folder + name).c_str(), "rb");
        ASSERT_NE(file, nullptr) << name;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png_get_bit_depth(png, info), 8);
        ASSERT_EQ(png_get_image_width(png, info), 320u);
        ASSERT_EQ(png_get_image_height(png, info), 200u);
        png_colorp colours;
        int count;
        png_get_PLTE(png, info, &colours, &count);
        ASSERT_EQ(count, 256);
        for (int i = 0; i < 256; ++i) {
            uint32_t argb = dac_argb(uint8_t(i));
            EXPECT_EQ(colours[i].red, uint8_t(argb >> 16)) << "entry " << i;
            EXPECT_EQ(colours[i].green, uint8_t(argb >> 8)) << "entry " << i;
            EXPECT_EQ(colours[i].blue, uint8_t(argb)) << "entry " << i;
        }
        std::vector<uint8_t> pixels(64000);
        for (int y = 0; y < 200; ++y)
            png_read_row(png, pixels.data() + y * 320, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(file);
        EXPECT_TRUE(pixels == expected_frame(int16_t(phase))) << name;
    }
}

TEST_F(Export, WritesALoopingGifOfTheFramesEnlarged)
{
    std::string gif_path = folder + "/wave.gif";
    run_result result = run_export({"--flag", flag, "--gif", gif_path, "--scale", "2", "--fps", "25"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;

    std::string bytes = read_file(gif_path);
    ASSERT_GT(bytes.size(), 13u + 768 + 19);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    // The looping block comes right after the 256-entry colour table.
    EXPECT_EQ(bytes.substr(781, 14), "\x21\xFF\x0BNETSCAPE2.0");
    EXPECT_EQ(bytes[795], 3);
    EXPECT_EQ(bytes[796], 1);
    EXPECT_EQ(bytes[797] | bytes[798] << 8, 0);  // for ever

    int error;
    GifFileType* gif = DGifOpenFileName(gif_path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 400);
    ASSERT_EQ(gif->ImageCount, 12);
    for (int k = 0; k < 12; ++k) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, k, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, 4) << "frame " << k;
        std::vector<uint8_t> frame = expected_frame(int16_t(k * 30));
        const GifByteType* raster = gif->SavedImages[k].RasterBits;
        int wrong = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                wrong += raster[y * 640 + x] != frame[size_t(y / 2 * 320 + x / 2)];
        EXPECT_EQ(wrong, 0) << "frame " << k;
    }
    DGifCloseFile(gif, &error);
}

TEST_F(Export, PrintsUsageOnHelp)
{
    run_result result = run_export({"--help"}, folder);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: flagwave-export", 0), 0u) << result.out;
}

// Every path under folder, from it, sorted.
std::vector<std::string> paths_under(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(entry.path().lexically_relative(folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

void make_link(const std::string& folder, const char* target, const char* name)
{
    ASSERT_EQ(symlink(target, (folder + "/" + name).c_str()), 0);
}

struct export_error_case {
    const char* what;
    std::function<void(const std::string& folder)> set_up;  // beside flag.bmp, the flag
    std::vector<std::string> arguments;
    int status;
    const char* message;  // what the error stream starts with
    std::vector<std::string> left;  // every path in the folder afterwards
    std::function<void(const std::string& folder)> still = nullptr;  // what must still hold
    bool (*runs_here)() = nullptr;  // false where the row cannot be set up
};

void PrintTo(const export_error_case& c, std::ostream* out)
{
    *out << c.what;
}

const export_error_case export_error_cases[] = {
    {"a missing flag, and no folder made for the frames", nullptr,
     {"--flag", "none.bmp", "--png", "frames"}, 1,
     "flagwave-export: cannot open none.bmp: No such file or directory\n", {"flag.bmp"}},
    {"a folder for a flag", [](const std::string& f) { mkdir((f + "/pictures").c_str(), 0777); },
     {"--flag", "pictures", "--gif", "out.gif"}, 1,
     "flagwave-export: cannot open pictures: Is a directory\n", {"flag.bmp", "pictures"}},
    {"a file where the frames' folder would be", [](const std::string& f) { write_file(f + "/a-file", "mine"); },
     {"--png", "a-file"}, 1, "flagwave-export: cannot write to a-file: it is not a folder\n",
     {"a-file", "flag.bmp"}},
    {"a GIF inside a file", [](const std::string& f) { write_file(f + "/a-file", "mine"); },
     {"--gif", "a-file/out.gif"}, 1, "flagwave-export: cannot write a-file/out.gif: Not a directory\n",
     {"a-file", "flag.bmp"}},
    {"a GIF in a missing folder, and neither the frames nor their folder left", nullptr,
     {"--png", "frames", "--gif", "no/such/out.gif"}, 1,
     "flagwave-export: cannot write no/such/out.gif: No such file or directory\n", {"flag.bmp"}},
    {"a frame that cannot be written, and none of the others left",
     [](const std::string& f) {
         mkdir((f + "/frames").c_str(), 0777);
         mkdir((f + "/frames/frame-150.png").c_str(), 0777);
     },
     {"--png", "frames"}, 1, "flagwave-export: cannot write frames/frame-150.png: Is a directory\n",
     {"flag.bmp", "frames", "frames/frame-150.png"}},
    {"the GIF over the flag it reads", nullptr, {"--gif", "flag.bmp"}, 1,
     "flagwave-export: cannot write flag.bmp: it is the flag being read\n", {"flag.bmp"}},
    {"the GIF over the flag by way of a link", [](const std::string& f) { make_link(f, "flag.bmp", "wave.gif"); },
     {"--gif", "wave.gif"}, 1, "flagwave-export: cannot write wave.gif: it is the flag being read\n",
     {"flag.bmp", "wave.gif"}, [](const std::string& f) { EXPECT_EQ(link_target(f + "/wave.gif"), "flag.bmp"); }},
    {"a frame over the flag, and none of the others left",
     [](const std::string& f) {
         mkdir((f + "/frames").c_str(), 0777);
         ASSERT_EQ(link((f + "/flag.bmp").c_str(), (f + "/frames/frame-090.png").c_str()), 0);
     },
     {"--png", "frames"}, 1, "flagwave-export: cannot write frames/frame-090.png: it is the flag being read\n",
     {"flag.bmp", "frames", "frames/frame-090.png"}},
    {"a device that is full", [](const std::string& f) { make_full_device(f + "/full"); },
     {"--gif", "full"}, 1, "flagwave-export: cannot write full: No space left on device\n",
     {"flag.bmp", "full"},
     [](const std::string& f) {
         struct stat info;
         ASSERT_EQ(lstat((f + "/full").c_str(), &info), 0);
         EXPECT_TRUE(S_ISCHR(info.st_mode)) << "full is no longer a device";
     },
     full_devices_can_be_made},
    {"a bad command line gives the usage", nullptr, {"--scale", "0", "--gif", "out.gif"}, 2,
     "flagwave-export: --scale takes 1 to 8, not \"0\"\nusage: flagwave-export", {"flag.bmp"}},
};

class export_errors : public in_temporary_folder<testing::TestWithParam<export_error_case>> {};

TEST_P(export_errors, fail_clearly_and_leave_the_folder_as_it_was)
{
    const export_error_case& c = GetParam();
    if (c.runs_here && !c.runs_here())
        GTEST_SKIP() << "this machine cannot set the case up";
    write_flag_file(folder, make_pixels(bands));
    if (c.set_up)
        c.set_up(folder);
    std::string flag = read_file(folder + "/flag.bmp");
    run_result result = run_export(c.arguments, folder);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(paths_under(folder), c.left);
    EXPECT_TRUE(read_file(folder + "/flag.bmp") == flag);
    if (c.still)
        c.still(folder);
}

INSTANTIATE_TEST_SUITE_P(cases, export_errors, testing::ValuesIn(export_error_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

struct export_output_case {
    const char* what;
    std::function<void(const std::string& folder)> set_up;  // beside flag.bmp, the flag
    const char* given;    // to --gif; null for the device
    const char* written;  // where the GIF must land; null for the device
    std::function<void(const std::string& folder)> still = nullptr;  // what must still hold
    stand_in* (*device)(const std::string& folder) = nullptr;
};

void PrintTo(const export_output_case& c, std::ostream* out)
{
    *out << c.what;
}

const export_output_case export_output_cases[] = {
    {"a link is followed, and stays a link, with nothing left beside its file",
     [](const std::string& f) {
         mkdir((f + "/real").c_str(), 0777);
         write_file(f + "/real/wave.gif", "an older animation");
         make_link(f, "real/wave.gif", "wave.gif");
     },
     "wave.gif", "real/wave.gif",
     [](const std::string& f) {
         EXPECT_EQ(link_target(f + "/wave.gif"), "real/wave.gif");
         EXPECT_EQ(names_in(f + "/real"), std::vector<std::string>{"wave.gif"});
     }},
    {"a file replaced keeps its permissions, and its owner where that may be kept",
     [](const std::string& f) { write_file_to_replace(f + "/wave.gif"); }, "wave.gif", "wave.gif",
     [](const std::string& f) { expect_kept(f + "/wave.gif"); }},
    {"a FIFO is written into, and stays a FIFO", nullptr, nullptr, nullptr,
     [](const std::string& f) {
         struct stat info;
         ASSERT_EQ(lstat((f + "/pipe").c_str(), &info), 0);
         EXPECT_TRUE(S_ISFIFO(info.st_mode));
     },
     [](const std::string& f) { return fifo_stand_in(f + "/pipe"); }},
    {"a terminal is written into", nullptr, nullptr, nullptr, nullptr,
     [](const std::string&) { return terminal_stand_in(); }},
};

class export_outputs : public in_temporary_folder<testing::TestWithParam<export_output_case>> {};

// The same animation as a run into a new file, which the tests above check.
TEST_P(export_outputs, write_the_gif_where_the_name_leads_without_replacing_what_is_not_a_file)
{
    const export_output_case& c = GetParam();
    write_flag_file(folder, make_pixels(bands));
    ASSERT_EQ(run_export({"--gif", "plain.gif"}, folder).status, 0);
    std::string plain = read_file(folder + "/plain.gif");
    unlink((folder + "/plain.gif").c_str());
    if (c.set_up)
        c.set_up(folder);
    stand_in* device = c.device ? c.device(folder) : nullptr;
    run_result result = run_export({"--gif", device ? stand_in_path(device) : c.given}, folder);
    std::string got = device ? close_stand_in(device, plain.size()) : read_file(folder + "/" + c.written);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(got == plain) << got.size() << " bytes, not the " << plain.size() << " expected";
    if (c.still)
        c.still(folder);
}

INSTANTIATE_TEST_SUITE_P(cases, export_outputs, testing::ValuesIn(export_output_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

}  // namespace
