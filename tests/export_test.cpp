#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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
        {{"--version"}, parse_version, ""},
        {{"--version", "--speed", "2"}, parse_version, ""},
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

struct run_result {
    int status;
    std::string output;
};

run_result run(const std::string& arguments)
{
    std::string command = BIN_DIR "/flagwave-export " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[512];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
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
    run_result result = run("--flag " + flag + " --png " + folder + "/frames");
    ASSERT_EQ(result.status, 0) << result.output;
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
    run_result result = run("--flag " + flag + " --gif " + gif_path + " --scale 2 --fps 25");
    ASSERT_EQ(result.status, 0) << result.output;

    std::vector<uint8_t> bytes = read_file(gif_path);
    ASSERT_GT(bytes.size(), 13u + 768 + 19);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    // The looping block comes right after the 256-entry colour table.
    EXPECT_EQ(std::string(bytes.begin() + 781, bytes.begin() + 795), "\x21\xFF\x0BNETSCAPE2.0");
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

TEST_F(Export, FailsClearlyAndLeavesNoFileBehind)
{
    write_file(folder + "/a-file", {1, 2, 3});
    mkdir((folder + "/locked").c_str(), 0500);
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--flag " + folder + "/none.bmp --gif " + folder + "/out.gif", 1, "cannot open"},
        {"--flag " + folder + " --gif " + folder + "/out.gif", 1, "Is a directory"},
        {"--flag " + flag + " --png " + folder + "/a-file", 1, "not a folder"},
        {"--flag " + flag + " --gif " + folder + "/a-file/out.gif", 1, "Not a directory"},
        {"--flag " + flag + " --gif " + folder + "/no/such/out.gif", 1, "No such file"},
        {"--flag " + flag + " --scale 0 --gif " + folder + "/out.gif", 2, "usage:"},
        {"--flag " + flag + " --bogus", 2, "unknown option"},
        {"--flag", 2, "--flag needs a value"},
    };
    for (const auto& c : cases) {
        run_result result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
    }
    if (geteuid() != 0) {
        run_result result = run("--flag " + flag + " --gif " + folder + "/locked/out.gif");
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find("Permission denied"), std::string::npos) << result.output;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "flag.bmp" || name == "a-file" || name == "locked") << entry.path();
    }
}

TEST_F(Export, PrintsUsageOnHelp)
{
    run_result result = run("--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("usage: flagwave-export"), std::string::npos);
}

}  // namespace
