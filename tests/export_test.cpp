// flagwave-export run as a user runs it: every PNG frame, GIF frame and
// WebP frame decoded back with the format's own library and held against
// the literal renderer's frames in the demo's palette worked out from its
// ramps; the delays; the standard streams; and the outputs it refuses.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/reference/literal_wave.h"
#include "tests/run_program.h"
#include "tests/shown_pictures.h"
#include "tests/special_files.h"
#include "tests/temporary_files.h"
#include "tests/test_flags.h"
#include "tools/export/animation.h"

namespace {

struct delays_case {
    frame_timing timing;
    int fps;
    std::vector<int> delays;  // each frame's end, k * units / fps, rounded, less the last's
};

// Two rows worked through: a GIF at 30 fps has frames ending at 3.33, 6.67 and 10 hundredths,
// rounded to 3, 7 and 10, so its delays go 3, 4, 3 and repeat. A WebP at 90 fps ends its fourth
// and fifth frames at 44.4 and 55.6 milliseconds, rounded to 44 and 56, which makes the fifth
// delay 12 among elevens.
const delays_case delays_cases[] = {
    {gif_timing, 35, {3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 2, 3}},
    {gif_timing, 25, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {gif_timing, 30, {3, 4, 3, 3, 4, 3, 3, 4, 3, 3, 4, 3}},
    {gif_timing, 1, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
    {gif_timing, 50, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {webp_timing, 35, {29, 28, 29, 28, 29, 28, 29, 29, 28, 29, 28, 29}},
    {webp_timing, 90, {11, 11, 11, 11, 12, 11, 11, 11, 11, 11, 11, 11}},
    {webp_timing, 1, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
};

// Rounding the ends and not the delays keeps the error from piling up. At 35 fps twelve GIF frames
// last 34.3 hundredths: the first row adds up to 34, where 2.86 rounded twelve times over would
// make 36.
TEST(frame_delays, sum_to_the_true_time_in_each_formats_units)
{
    for (const delays_case& c : delays_cases) {
        // frame_delays writes through a bare pointer, so the vector needs its twelve places before
        // the call.
        std::vector<int> delays(12);
        frame_delays(c.timing, c.fps, 12, delays.data());
        EXPECT_EQ(delays, c.delays) << c.timing.format << " at " << c.fps << " fps";
    }
}

// The program runs inside folder, so relative names such as wave.gif land there and the tests look
// for the outputs under folder.
run_result run_export(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::string* input = nullptr)
{
    return run_program(BIN_DIR "/flagwave-export", arguments, folder, input);
}

// A checkerboard of indices 0 and 1 in blocks 16 columns wide and 8 rows high: row 8, column 0
// gives 1, and row 8, column 16 gives (1 + 1) % 2 = 0. The unequal sides make a swap of rows and
// columns show.
uint8_t bands(int row, int column)
{
    return uint8_t((row / 8 + column / 16) % 2);
}

// The literal renderer's frame of the test flag.
std::vector<uint8_t> expected_frame(int16_t phase)
{
    // Refilling the shared flag_data on each call keeps the frame from depending on what an
    // earlier test left there. It has to come before frame_of, which draws from that flag.
    use_flag(make_pixels(bands));
    return frame_of(draw_wave_literal, phase);
}

// Gives each test a folder with a flag file of the same pixels that expected_frame draws, so the
// exported and the expected pictures start from one flag.
class export_outputs : public in_temporary_folder<testing::Test> {
protected:
    void SetUp() override
    {
        // The base makes the folder, so it goes first; until then the flag file has nowhere to be
        // written.
        in_temporary_folder::SetUp();
        flag = write_flag_file(folder, make_pixels(bands));
    }
    // The flag file's path, for --flag. Tests that leave the option out reach the same file by its
    // default name.
    std::string flag;
};

// Frame k's pixels, decoded, compared at scale with the expected frame; the
// count of pixels that differ.
template <class colour_at>
int wrong_pixels(int k, int scale, colour_at colour)
{
    // Twelve frames, 30 apart in phase: k = 0 is phase 0 and k = 11 is phase 330, the numbers that
    // also name the PNG files.
    std::vector<uint8_t> frame = expected_frame(int16_t(k * 30));
    int wrong = 0;
    // Each frame pixel must fill a square of scale by scale. The division y / scale drops its
    // remainder before the multiplication: at scale 2, x = 5 and y = 3 look up 1 * 320 + 2 = 322,
    // as x = 4 and y = 2 do.
    for (int y = 0; y < 200 * scale; ++y)
        for (int x = 0; x < 320 * scale; ++x)
            wrong += colour(x, y) != vga_colour(frame[size_t(y / scale * 320 + x / scale)]);
    // A count lets the caller make one check a frame; at scale 2 a check a pixel could report
    // 256000 failures.
    return wrong;
}

// Compares raw indices with the expected frame and checks the palette apart from them. Comparing
// colours alone would let one index pass for another that shows the same colour, as the black ends
// of the four ramps do.
TEST_F(export_outputs, writes_twelve_indexed_pngs_of_the_frames_in_the_demos_palette)
{
    run_result result = run_export({"--flag", flag, "--png", "frames"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    for (int k = 0; k < 12; ++k) {
        char name[64];
        snprintf(name, sizeof name, "/frames/frame-%03d.png", k * 30);
        FILE* file = fopen((folder + name).c_str(), "rb");
        ASSERT_NE(file, nullptr) << name;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        // libpng gives 8-bit palette pixels as one index byte each, which the 320-byte rows below
        // count on. The size is asserted for the same reason: the buffer holds 320 * 200 = 64000
        // bytes, and a larger picture would run past it.
        EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png_get_bit_depth(png, info), 8);
        ASSERT_EQ(png_get_image_width(png, info), 320u);
        ASSERT_EQ(png_get_image_height(png, info), 200u);
        png_colorp colours;
        int count = 0;
        // colours points into memory that libpng owns until png_destroy_read_struct, so the
        // palette is compared before that call. The count is asserted first because the loop reads
        // 256 entries.
        png_get_PLTE(png, info, &colours, &count);
        ASSERT_EQ(count, 256);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ((rgb_bytes{colours[i].red, colours[i].green, colours[i].blue}),
                      vga_colour(i)) << i;
        std::vector<uint8_t> indices(64000);
        for (int y = 0; y < 200; ++y)
            png_read_row(png, indices.data() + y * 320, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(file);
        std::vector<uint8_t> frame = expected_frame(int16_t(k * 30));
        EXPECT_TRUE(indices == frame) << name;
    }
}

// The GIF at path, decoded by giflib: the 12 frames at scale, each held
// for its delay in hundredths of a second.
void expect_gif_of_the_frames(const std::string& path, int scale, const std::vector<int>& delays)
{
    int error;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    // Opening the file reads no pictures; DGifSlurp reads the rest and fills SavedImages and
    // ImageCount, so the checks on frames must follow it.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    int width = 320 * scale;
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, 200 * scale);
    ASSERT_EQ(gif->ImageCount, 12);
    std::vector<int> got;
    // The table belongs to gif and goes with DGifCloseFile, so the colours are looked up before
    // the file is closed.
    const GifColorType* map = gif->SColorMap->Colors;
    for (int k = 0; k < 12; ++k) {
        GraphicsControlBlock control;
        // giflib answers GIF_ERROR for a picture with no graphics control block, so this also
        // demands that each frame carries a delay of its own, and it stops before an unset control
        // is read.
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, k, &control), GIF_OK);
        got.push_back(control.DelayTime);
        const GifByteType* raster = gif->SavedImages[k].RasterBits;
        EXPECT_EQ(wrong_pixels(k, scale, [&](int x, int y) {
                      // The raster holds one index a pixel with no padding between rows, so the
                      // canvas width is the step from row to row. This counts on each frame
                      // filling the canvas.
                      const GifColorType& c = map[raster[y * width + x]];
                      return rgb_bytes{c.Red, c.Green, c.Blue};
                  }), 0) << "frame " << k;
    }
    EXPECT_EQ(got, delays);
    DGifCloseFile(gif, &error);
}

TEST_F(export_outputs, writes_a_looping_gif_of_the_frames_enlarged)
{
    run_result result =
        run_export({"--flag", flag, "--gif", "wave.gif", "--scale", "2", "--fps", "25"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;

    std::string bytes = read_file(folder + "/wave.gif");
    // The sum is 13 bytes of header and screen descriptor, 768 of colour table (256 * 3) and 19 of
    // looping block. The block therefore starts at 13 + 768 = 781, and the assert keeps the
    // indexing below within the file.
    ASSERT_GT(bytes.size(), 13u + 768 + 19);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    // The looping block comes right after the 256-entry colour table.
    EXPECT_EQ(bytes.substr(781, 14), "\x21\xFF\x0BNETSCAPE2.0");
    // After the 14 bytes of introducer and name, 781 + 14 = 795 holds the length of the data, 3,
    // then comes the loop block's id, 1, and the loop count with its low byte first.
    EXPECT_EQ(bytes[795], 3);
    EXPECT_EQ(bytes[796], 1);
    EXPECT_EQ(bytes[797] | bytes[798] << 8, 0);  // for ever
    // At 25 fps a frame lasts exactly 4 hundredths, so rounding changes none of the twelve delays.
    expect_gif_of_the_frames(folder + "/wave.gif", 2, std::vector<int>(12, 4));
}

// The defaults the man page gives, with only an output named: ./flag.bmp,
// at the demo's own 320x200 and 35 frames a second, frame k ending at
// k * 100 / 35 hundredths of a second, rounded: 3, 6, 9, 11, 14, ...
TEST_F(export_outputs, draws_flag_bmp_at_the_demos_size_and_rate_unless_told)
{
    run_result result = run_export({"--gif", "wave.gif"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    expect_gif_of_the_frames(folder + "/wave.gif", 1, {3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 2, 3});
}

// What decode_webp found. A failed decode leaves loops at -1, which cannot pass for the 0 that
// means looping for ever.
struct webp_frames {
    int width = 0, height = 0, loops = -1;
    std::vector<std::vector<uint8_t>> rgba;
    std::vector<int> delays;
};

webp_frames decode_webp(const std::string& bytes)
{
    webp_frames got;
    // WebPData only points at the bytes, and the decoder reads from them as it goes, so the string
    // must outlive the decoder.
    WebPData data = {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    // Bytes that do not decode as an animation come back as an empty result, not as a failure
    // here; the caller's checks on the size and the number of frames then fail.
    if (!decoder || !WebPAnimDecoderGetInfo(decoder, &info)) {
        WebPAnimDecoderDelete(decoder);
        return got;
    }
    got.width = int(info.canvas_width);
    got.height = int(info.canvas_height);
    got.loops = int(info.loop_count);
    int before = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* canvas;
        int end;
        if (!WebPAnimDecoderGetNext(decoder, &canvas, &end))
            break;
        // The canvas belongs to the decoder, which draws the next frame over it, so its four bytes
        // a pixel are copied out now.
        got.rgba.emplace_back(canvas, canvas + size_t(got.width) * size_t(got.height) * 4);
        // libwebp gives the time each frame ends, counted from the start, so a delay is the
        // difference from the end before: ends of 29, 57 and 86 give 29, 28 and 29.
        got.delays.push_back(end - before);
        before = end;
    }
    WebPAnimDecoderDelete(decoder);
    return got;
}

TEST_F(export_outputs, writes_a_looping_lossless_webp_of_the_frames_enlarged)
{
    run_result result = run_export({"--flag", flag, "--webp", "wave.webp", "--scale", "2"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    webp_frames got = decode_webp(read_file(folder + "/wave.webp"));
    EXPECT_EQ(got.width, 640);
    EXPECT_EQ(got.height, 400);
    EXPECT_EQ(got.loops, 0);  // for ever
    ASSERT_EQ(got.rgba.size(), 12u);
    // 35 frames a second, each frame's end rounded to the millisecond.
    EXPECT_EQ(got.delays, (std::vector<int>{29, 28, 29, 28, 29, 28, 29, 29, 28, 29, 28, 29}));
    for (int k = 0; k < 12; ++k) {
        const uint8_t* canvas = got.rgba[size_t(k)].data();
        EXPECT_EQ(wrong_pixels(k, 2, [&](int x, int y) {
                      const uint8_t* p = canvas + (size_t(y) * 640 + size_t(x)) * 4;
                      // A pixel that is not fully opaque must count as wrong. It becomes {1, 2,
                      // 3}, which no palette entry equals: the ramps hold pure red, green or blue,
                      // or grey with three equal parts.
                      return p[3] == 255 ? rgb_bytes{p[0], p[1], p[2]} : rgb_bytes{1, 2, 3};
                  }), 0) << "frame " << k;
    }
}

// The same bytes by a name and by the standard output, or from a flag
// given by a name and through a pipe; an animation already there replaced
// with no --force asked for.
struct stream_case {
    const char* what;
    std::vector<std::string> by_name;    // the run into wave
    std::vector<std::string> by_stream;  // the run whose output stream is compared with it
    bool flag_through_pipe;
};

// GoogleTest finds this through the parameter's type and prints the description in its messages in
// place of the struct's raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const stream_case& c, std::ostream* out)
{
    *out << c.what;
}

// The run by name writes to wave in every case, since that is the file the test reads back. The
// case with other.gif shows that a second output does not get mixed into the stream.
const stream_case stream_cases[] = {
    {"a GIF to the output stream", {"--gif", "wave"}, {"--gif", "-"}, false},
    {"a WebP to the output stream", {"--webp", "wave"}, {"--webp", "-"}, false},
    {"a WebP to the output stream and a GIF by name", {"--webp", "wave"},
     {"--webp", "-", "--gif", "other.gif"}, false},
    {"a flag through a pipe", {"--gif", "wave"}, {"--flag", "-", "--gif", "-"}, true},
    {"an MP4 to the output stream", {"--mp4", "wave"}, {"--mp4", "-"}, false},
};

class export_streams : public in_temporary_folder<testing::TestWithParam<stream_case>> {};

TEST_P(export_streams, carry_what_a_file_would_hold)
{
    const stream_case& c = GetParam();
    write_flag_file(folder, make_pixels(bands));
    write_file(folder + "/wave", "an older animation");
    std::vector<std::string> arguments = c.by_name;
    // Both runs get the same scale, or their bytes could not match.
    arguments.insert(arguments.end(), {"--scale", "2"});
    run_result named = run_export(arguments, folder);
    ASSERT_EQ(named.status, 0) << named.err;
    std::string flag = read_file(folder + "/flag.bmp");
    arguments = c.by_stream;
    arguments.insert(arguments.end(), {"--scale", "2"});
    // Only the pipe case sends the flag's bytes; the others find flag.bmp in the folder by
    // default.
    run_result streamed = run_export(arguments, folder, c.flag_through_pipe ? &flag : nullptr);
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(streamed.err, "");
    std::string expected = read_file(folder + "/wave");
    EXPECT_NE(expected, "an older animation");
    // The comparison is wrapped in EXPECT_TRUE so that a mismatch reports two sizes and not two
    // binary files.
    EXPECT_TRUE(streamed.out == expected)
        << streamed.out.size() << " bytes, not " << expected.size();
}

// case_name turns the descriptions into test names, which GoogleTest wants unique, so two cases
// must not share a description.
INSTANTIATE_TEST_SUITE_P(cases, export_streams, testing::ValuesIn(stream_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

TEST_F(export_outputs, reads_from_a_pipe_only_what_the_demo_reads)
{
    // The flag with a megabyte after it: the exporter takes the flag's bytes
    // and leaves the rest unread, as the demo leaves the end of a file.
    std::string flag_file = read_file(flag), followed = flag_file + std::string(1 << 20, '\x01');
    // The extra megabyte is more than a Linux pipe holds by default, so the exporter must finish
    // with status 0 while input is still waiting to be sent.
    run_result piped = run_export({"--flag", "-", "--png", "piped"}, folder, &followed);
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_EQ(run_export({"--flag", flag, "--png", "named"}, folder).status, 0);
    // A file absent from piped reads as "" and so fails against its named twin.
    for (const std::string& name : names_in(folder + "/named"))
        EXPECT_EQ(read_file(folder + "/piped/" + name), read_file(folder + "/named/" + name))
            << name;
    // The loop walks named alone, so the count is what shows up an extra file in piped.
    EXPECT_EQ(names_in(folder + "/piped").size(), 12u);
}

TEST_F(export_outputs, ends_as_a_pipes_writer_does_when_the_reader_goes_away_leaving_nothing)
{
    // pipefail makes the pipeline's status that of the exporter, where it would otherwise be that
    // of head, which succeeds. Scale 4 makes the GIF far larger than the 100 bytes head takes, so
    // the exporter is still writing when its reader has gone.
    const char* pipeline = "set -o pipefail;"
                           " \"$0\" --png frames --gif - --scale 4 | head -c 100 >/dev/null";
    // With bash -c, the argument after the script becomes $0, so the program's path needs no
    // quoting into the script.
    run_result result = run_program("bash", {"-c", pipeline, BIN_DIR "/flagwave-export"}, folder);
    EXPECT_EQ(result.status, 128 + SIGPIPE) << result.err;
    EXPECT_EQ(result.err, "");
    // The PNG frames were asked for in the same run, so their folder has to be gone too.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"flag.bmp"});
}

// Every path under folder, from it, sorted.
std::vector<std::string> paths_under(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(entry.path().lexically_relative(folder).string());
    // The iterator's order is unspecified, while the lists in the cases are compared whole, so
    // those must be written in this same byte order: a-file, flag.bmp, frames, then what is inside
    // frames.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The target is stored as given and resolved from the link's own folder: frame-000.png under the
// name frames/frame-030.png leads to frames/frame-000.png. The return type is void because
// ASSERT_EQ returns without a value.
void make_link(const std::string& folder, const char* target, const char* name)
{
    ASSERT_EQ(symlink(target, (folder + "/" + name).c_str()), 0);
}

// One run that must be refused. Status 1, an empty output stream and an untouched flag are
// demanded of every case by the test itself, so a case holds just what differs.
struct export_error_case {
    const char* what;
    std::function<void(const std::string& folder)> set_up;  // beside flag.bmp, the flag
    std::vector<std::string> arguments;
    const char* message;  // what the error stream starts with
    std::vector<std::string> left;  // every path in the folder afterwards
    std::function<void(const std::string& folder)> still = nullptr;  // what must still hold
    bool input_a_folder = false;    // the standard input is a folder, which no read can take
    bool input_a_terminal = false;  // the standard input is a terminal
};

void PrintTo(const export_error_case& c, std::ostream* out)
{
    *out << c.what;
}

// A folder that set_up made must still be listed afterwards, while one the exporter made for its
// frames must be gone. That is why frames appears in some lists and not in others that also pass
// --png frames.
const export_error_case export_error_cases[] = {
    {"a missing flag, and no folder made for the frames", nullptr,
     {"--flag", "none.bmp", "--png", "frames"},
     "flagwave-export: cannot open none.bmp: No such file or directory\n", {"flag.bmp"}},
    {"a folder for a flag", [](const std::string& f) { mkdir((f + "/pictures").c_str(), 0777); },
     {"--flag", "pictures", "--gif", "out.gif"},
     "flagwave-export: cannot read pictures: Is a directory\n", {"flag.bmp", "pictures"}},
    {"a flag through a pipe that cannot be read, and nothing made", nullptr,
     {"--flag", "-", "--png", "frames"},
     "flagwave-export: cannot read the flag from standard input: Is a directory\n", {"flag.bmp"},
     nullptr, true},
    {"a flag from a terminal, which is not read at all", nullptr, {"--flag", "-", "--gif", "a.gif"},
     "flagwave-export: will not read a flag from a terminal: give --flag FILE, or a pipe\n",
     {"flag.bmp"}, nullptr, false, true},
    {"a file where the frames' folder would be", [](const std::string& f) { write_file(f + "/a-file", "mine"); },
     {"--png", "a-file"}, "flagwave-export: cannot write to a-file: it is not a folder\n",
     {"a-file", "flag.bmp"}},
    {"a GIF inside a file", [](const std::string& f) { write_file(f + "/a-file", "mine"); },
     {"--gif", "a-file/out.gif"}, "flagwave-export: cannot write a-file/out.gif: Not a directory\n",
     {"a-file", "flag.bmp"}},
    {"a GIF in a missing folder, and neither the frames nor their folder left", nullptr,
     {"--png", "frames", "--gif", "no/such/out.gif"},
     "flagwave-export: cannot write no/such/out.gif: No such file or directory\n", {"flag.bmp"}},
    {"a frame that cannot be written, and none of the others left",
     [](const std::string& f) {
         mkdir((f + "/frames").c_str(), 0777);
         // A folder holds the name of frame 5 (5 * 30 = 150), so that frame cannot be written
         // although the other eleven could be.
         mkdir((f + "/frames/frame-150.png").c_str(), 0777);
     },
     {"--png", "frames"}, "flagwave-export: cannot write frames/frame-150.png: Is a directory\n",
     {"flag.bmp", "frames", "frames/frame-150.png"}},
    {"the GIF over the flag it reads", nullptr, {"--gif", "flag.bmp"},
     "flagwave-export: cannot write flag.bmp: it is the flag being read\n", {"flag.bmp"}},
    {"the GIF over the flag by way of a link", [](const std::string& f) { make_link(f, "flag.bmp", "wave.gif"); },
     {"--gif", "wave.gif"}, "flagwave-export: cannot write wave.gif: it is the flag being read\n",
     {"flag.bmp", "wave.gif"}, [](const std::string& f) { EXPECT_EQ(link_target(f + "/wave.gif"), "flag.bmp"); }},
    {"a frame over the flag, and none of the others left",
     [](const std::string& f) {
         mkdir((f + "/frames").c_str(), 0777);
         // A hard link gives the flag a second name with no path leading from one to the other, so
         // comparing paths or following links would not reveal that they are one file.
         ASSERT_EQ(link((f + "/flag.bmp").c_str(), (f + "/frames/frame-090.png").c_str()), 0);
     },
     {"--png", "frames"},
     "flagwave-export: cannot write frames/frame-090.png: it is the flag being read\n",
     {"flag.bmp", "frames", "frames/frame-090.png"}},
    {"the GIF over a frame, and not even the frames' folder left", nullptr,
     {"--png", "frames", "--gif", "frames/frame-030.png"},
     "flagwave-export: cannot write frames/frame-030.png: it is frames/frame-030.png too, and two"
     " outputs cannot be the same file\n",
     {"flag.bmp"}},
    {"the WebP over a frame by another way to its folder",
     [](const std::string& f) { mkdir((f + "/frames").c_str(), 0777); },
     {"--png", "frames", "--webp", "./frames/../frames/frame-330.png"},
     "flagwave-export: cannot write ./frames/../frames/frame-330.png: it is frames/frame-330.png"
     " too, and two outputs cannot be the same file\n",
     {"flag.bmp", "frames"}},
    {"the WebP over the GIF by way of a link to a file not made yet",
     [](const std::string& f) { make_link(f, "wave.gif", "wave.webp"); },
     {"--gif", "wave.gif", "--webp", "wave.webp"},
     "flagwave-export: cannot write wave.webp: it is wave.gif too, and two outputs cannot be the"
     " same file\n",
     {"flag.bmp", "wave.webp"}},
    {"two frames that are one file", [](const std::string& f) {
         mkdir((f + "/frames").c_str(), 0777);
         // The link leads to nothing until frame-000.png is made, so the clash exists before
         // either file does. The link itself must survive the refusal.
         make_link(f, "frame-000.png", "frames/frame-030.png");
     },
     {"--png", "frames"},
     "flagwave-export: cannot write frames/frame-030.png: it is frames/frame-000.png too, and two"
     " outputs cannot be the same file\n",
     {"flag.bmp", "frames", "frames/frame-030.png"}},
    {"the GIF on the output stream and the WebP there by its name", nullptr,
     {"--gif", "-", "--webp", "/dev/stdout"},
     "flagwave-export: cannot write /dev/stdout: it is standard output too, and two outputs"
     " cannot be the same file\n",
     {"flag.bmp"}},
};

class export_errors : public in_temporary_folder<testing::TestWithParam<export_error_case>> {};

TEST_P(export_errors, fail_clearly_and_leave_the_folder_as_it_was)
{
    const export_error_case& c = GetParam();
    write_flag_file(folder, make_pixels(bands));
    // set_up comes after the flag is written because one case makes a hard link to it, which needs
    // an existing file.
    if (c.set_up)
        c.set_up(folder);
    std::string flag = read_file(folder + "/flag.bmp");
    stand_in* terminal = c.input_a_terminal ? terminal_stand_in() : nullptr;
    // The shell opens "." from the folder it runs in. Opening a folder for reading succeeds, and
    // it is the read that fails.
    std::string input = terminal ? stand_in_path(terminal) : ".";
    // run_program offers a pipe or /dev/null as input, so a shell makes the redirection. exec puts
    // the exporter in the shell's place, which makes the status and streams its own; "$0" is its
    // path and "$@" its arguments.
    std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" < " + input,
                                          BIN_DIR "/flagwave-export"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    run_result result = c.input_a_folder || terminal ? run_program("sh", arguments, folder)
                                                     : run_export(c.arguments, folder);
    if (terminal)
        close_stand_in(terminal, 0);
    EXPECT_EQ(result.status, 1);
    // rfind from position 0 can match only at the start, so this asks whether the error stream
    // begins with the message.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(paths_under(folder), c.left);
    EXPECT_TRUE(read_file(folder + "/flag.bmp") == flag);
    if (c.still)
        c.still(folder);
}

INSTANTIATE_TEST_SUITE_P(cases, export_errors, testing::ValuesIn(export_error_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

}  // namespace
