// flagwave-export's MP4 as a player takes it: ffprobe reads what the file
// says it is, its boxes are read for their order, and ffmpeg decodes every
// frame, each held against the literal renderer's frame at its phase, the
// cycle over and over in order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/reference/literal_wave.h"
#include "tests/run_program.h"
#include "tests/shown_pictures.h"
#include "tests/special_files.h"
#include "tests/temporary_files.h"
#include "tests/test_flags.h"

namespace {

// A frame's colour may move by what studio-range 8-bit YUV rounds away
// (under 1 level) and what H.264 quantises away, a DAC step or two
// (a step is 255 / 63, 4 levels): 8 levels. The phases must lie further
// apart than twice that, so that a frame within it of one phase is
// further from every other (see FramesOfTwoPhasesLieFurtherApart...).
constexpr double tolerance = 8;

bool have_ffmpeg()
{
    return run_program("sh", {"-c", "command -v ffmpeg && command -v ffprobe"}, ".").status == 0;
}

run_result run_export(const std::vector<std::string>& arguments, const std::string& folder)
{
    return run_program(BIN_DIR "/flagwave-export", arguments, folder);
}

uint8_t bands(int row, int column)
{
    return uint8_t((row / 8 + column / 16) % 2);
}

// The shipped flag's indices, after its 54-byte header and colour table.
std::vector<uint8_t> shipped_flag()
{
    std::string file = read_file(SOURCE_DIR "/assets/flag.bmp");
    return std::vector<uint8_t>(file.begin() + 54 + 1024, file.end());
}

// The literal renderer's twelve frames of a flag, each pixel in its colour.
using rgb_frame = std::vector<rgb_bytes>;
std::vector<rgb_frame> expected_cycle(const std::vector<uint8_t>& flag)
{
    use_flag(flag);
    std::vector<rgb_frame> cycle;
    for (int k = 0; k < 12; ++k) {
        std::vector<uint8_t> frame = frame_of(draw_wave_literal, int16_t(k * 30));
        rgb_frame colours;
        for (uint8_t index : frame)
            colours.push_back(vga_colour(index));
        cycle.push_back(colours);
    }
    return cycle;
}

// A 320x200 frame at block centres: a screen pixel at 4:3 on width by
// height covers width / 320 columns and height / 200 rows, and the video's
// pixel whose middle lies nearest the block's middle is its centre.
struct block_centres {
    int width, height;
    std::vector<double> r, g, b;  // each block's colour as decoded, row by row
};

// Studio-range BT.709 back to full-range RGB, from its definition: luma
// 16 to 235 and colour differences 16 to 240 about 128, with Kr = 0.2126
// and Kb = 0.0722; the colour sample of each 2x2 pixels applies to all four.
void read_centres(const uint8_t* yuv, block_centres* centres)
{
    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    int w = centres->width, h = centres->height;
    const uint8_t* cb_plane = yuv + w * h;
    const uint8_t* cr_plane = cb_plane + (w / 2) * (h / 2);
    centres->r.clear(), centres->g.clear(), centres->b.clear();
    for (int row = 0; row < 200; ++row) {
        int y = int(std::floor((row + 0.5) * h / 200));
        for (int column = 0; column < 320; ++column) {
            int x = int(std::floor((column + 0.5) * w / 320));
            int chroma = (y / 2) * (w / 2) + x / 2;
            double luma = (yuv[y * w + x] - 16) * 255.0 / 219;
            double cb = (cb_plane[chroma] - 128) * 255.0 / 224;
            double cr = (cr_plane[chroma] - 128) * 255.0 / 224;
            double r = luma + 2 * (1 - kr) * cr, b = luma + 2 * (1 - kb) * cb;
            centres->r.push_back(r);
            centres->g.push_back((luma - kr * r - kb * b) / kg);
            centres->b.push_back(b);
        }
    }
}

// The largest difference in any channel of any block.
double largest_difference(const block_centres& got, const rgb_frame& expected)
{
    double largest = 0;
    for (size_t p = 0; p < expected.size(); ++p) {
        largest = std::max({largest, std::fabs(got.r[p] - expected[p][0]),
                            std::fabs(got.g[p] - expected[p][1]),
                            std::fabs(got.b[p] - expected[p][2])});
    }
    return largest;
}

double largest_difference(const rgb_frame& one, const rgb_frame& other)
{
    double largest = 0;
    for (size_t p = 0; p < one.size(); ++p)
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::fabs(double(one[p][size_t(c)]) - other[p][size_t(c)]));
    return largest;
}

// ffmpeg's decoding of the file in folder, frame by frame as it comes:
// each frame's planes as they are, with no conversion of ffmpeg's.
class decoded_frames {
public:
    decoded_frames(const std::string& folder, const char* name, int width, int height)
        : size(size_t(width) * size_t(height) * 3 / 2)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        fflush(nullptr);
        child = fork();
        if (child == 0) {
            dup2(ends[1], 1);
            close(ends[0]);
            if (chdir(folder.c_str()) == 0)
                execlp("ffmpeg", "ffmpeg", "-v", "error", "-i", name, "-f", "rawvideo",
                       "-pix_fmt", "yuv420p", "-", nullptr);
            _exit(127);
        }
        close(ends[1]);
        stream = fdopen(ends[0], "rb");
    }
    ~decoded_frames()
    {
        if (stream)
            fclose(stream);
        if (child > 0)
            waitpid(child, nullptr, 0);
    }
    // The next frame, or false at the end.
    bool next(std::vector<uint8_t>* frame)
    {
        frame->resize(size);
        return stream && fread(frame->data(), 1, size, stream) == size;
    }

private:
    size_t size;
    pid_t child = -1;
    FILE* stream = nullptr;
};

// What ffprobe says of the file's one stream and its format.
std::map<std::string, std::string> probe(const std::string& folder, const char* name)
{
    run_result probed = run_program("ffprobe", {"-v", "error", "-show_streams", "-show_format",
                                                "-of", "default=noprint_wrappers=1", name},
                                    folder);
    std::map<std::string, std::string> found;
    size_t start = 0;
    for (size_t end; (end = probed.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = probed.out.substr(start, end - start);
        size_t equals = line.find('=');
        if (equals != std::string::npos && !found.count(line.substr(0, equals)))
            found[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return found;
}

// The top-level boxes' types in order: each box starts with its size
// (32 bits, big-endian; 1 means a 64-bit size follows the type).
std::vector<std::string> top_boxes(const std::string& bytes)
{
    std::vector<std::string> types;
    auto byte = [&](size_t at) { return uint64_t(uint8_t(bytes[at])); };
    for (size_t at = 0; at + 8 <= bytes.size();) {
        uint64_t size = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        types.push_back(bytes.substr(at + 4, 4));
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (size_t i = 0; i < 8; ++i)
                size = size << 8 | byte(at + 8 + i);
        }
        if (size < 8)
            break;
        at += size_t(size);
    }
    return types;
}

struct mp4_case {
    const char* what;
    bool shipped_flag;            // else the bands
    std::vector<std::string> arguments;
    int width, height;
    int fps, frames;              // the least whole number of cycles of 12 lasting the seconds
    bool colours_kept;            // every block at least 3x3, holding its colour sample whole
};

void PrintTo(const mp4_case& c, std::ostream* out)
{
    *out << c.what;
}

const mp4_case mp4_cases[] = {
    // 6 s at 35 frames a second is 210 frames: 17.5 cycles, so 18.
    {"the shipped flag by default", true, {}, 960, 720, 35, 216, true},
    {"bands by default", false, {}, 960, 720, 35, 216, true},
    // 2 s at 25 is 50 frames: 4.2 cycles, so 5.
    {"bands twice the size at 25 a second for 2 s", false,
     {"--scale", "2", "--fps", "25", "--seconds", "2"}, 640, 480, 25, 60, false},
    // 1 s at 60 is exactly 5 cycles.
    {"bands four times the size at 60 a second for 1 s", false,
     {"--scale", "4", "--fps", "60", "--seconds", "1"}, 1280, 960, 60, 60, true},
    {"bands at the screen's size at 24 a second for 1 s", false,
     {"--scale", "1", "--fps", "24", "--seconds", "1"}, 320, 240, 24, 24, false},
    {"bands at 1 frame a second for 13 s", false, {"--fps", "1", "--seconds", "13"}, 960, 720,
     1, 24, true},
};

class mp4_export : public in_temporary_folder<testing::TestWithParam<mp4_case>> {};

TEST_P(mp4_export, plays_every_frame_of_the_cycle_in_order_in_h264)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg and ffprobe here to decode the video with";
    const mp4_case& c = GetParam();
    std::vector<uint8_t> flag = c.shipped_flag ? shipped_flag() : make_pixels(bands);
    write_flag_file(folder, flag);
    std::vector<std::string> arguments = {"--mp4", "wave.mp4"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    run_result result = run_export(arguments, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");

    std::map<std::string, std::string> stream = probe(folder, "wave.mp4");
    EXPECT_EQ(stream["codec_name"], "h264");
    EXPECT_EQ(stream["pix_fmt"], "yuv420p");
    EXPECT_EQ(stream["width"], std::to_string(c.width));
    EXPECT_EQ(stream["height"], std::to_string(c.height));
    EXPECT_EQ(stream["sample_aspect_ratio"], "1:1");
    EXPECT_EQ(stream["r_frame_rate"], std::to_string(c.fps) + "/1");
    EXPECT_EQ(stream["nb_frames"], std::to_string(c.frames));
    EXPECT_NEAR(std::stod(stream["duration"]), double(c.frames) / c.fps, 0.0005);
    EXPECT_EQ(stream["color_space"], "bt709");
    EXPECT_EQ(stream["color_range"], "tv");

    // The index before the pictures, so that a player starts at once.
    std::vector<std::string> boxes = top_boxes(read_file(folder + "/wave.mp4"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "ftyp");
    auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    EXPECT_TRUE(moov < mdat) << "moov after mdat, or missing";
    EXPECT_TRUE(mdat != boxes.end());

    std::vector<rgb_frame> cycle = expected_cycle(flag);
    decoded_frames frames(folder, "wave.mp4", c.width, c.height);
    std::vector<uint8_t> yuv;
    block_centres centres = {c.width, c.height, {}, {}, {}};
    int count = 0;
    double worst = 0;
    for (; frames.next(&yuv); ++count) {
        if (!c.colours_kept)
            continue;
        read_centres(yuv.data(), &centres);
        double difference = largest_difference(centres, cycle[size_t(count % 12)]);
        worst = std::max(worst, difference);
        EXPECT_LE(difference, tolerance) << "frame " << count << ", phase " << count % 12 * 30;
    }
    EXPECT_EQ(count, c.frames);
    if (c.colours_kept)
        RecordProperty("largest_difference", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(cases, mp4_export, testing::ValuesIn(mp4_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

// The tolerance tells the phases apart: two frames that both lie within it
// of a decoded frame differ by at most twice it, so any two phases that
// differ by more cannot be taken for each other.
TEST(mp4_tolerance, frames_of_two_phases_lie_further_apart_than_twice_it)
{
    for (const auto& flag : {shipped_flag(), make_pixels(bands)}) {
        std::vector<rgb_frame> cycle = expected_cycle(flag);
        for (int j = 0; j < 12; ++j)
            for (int k = j + 1; k < 12; ++k)
                EXPECT_GT(largest_difference(cycle[size_t(j)], cycle[size_t(k)]), 2 * tolerance)
                    << "phases " << j * 30 << " and " << k * 30;
    }
}

class mp4_size : public in_temporary_folder<testing::Test> {};

// A messenger takes it as it is: the shipped flag's 6 seconds in under 1 MB.
TEST_F(mp4_size, the_shipped_flags_video_is_under_a_megabyte)
{
    run_result result =
        run_export({"--flag", SOURCE_DIR "/assets/flag.bmp", "--mp4", "wave.mp4"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    size_t size = read_file(folder + "/wave.mp4").size();
    EXPECT_LT(size, 1000000u);
    RecordProperty("bytes", std::to_string(size));
}

// Lines refused before anything is drawn: status 2, the reason, the usage.
struct refused_case {
    std::vector<std::string> arguments;
    const char* reason;  // what the error stream starts with, after the tool's name
};

const refused_case refused_cases[] = {
    {{"--mp4", "a.mp4", "--seconds", "0"}, "--seconds takes 1 to 60, not \"0\""},
    {{"--mp4", "a.mp4", "--seconds", "-1"}, "--seconds takes 1 to 60, not \"-1\""},
    {{"--mp4", "a.mp4", "--seconds", "abc"}, "--seconds takes 1 to 60, not \"abc\""},
    {{"--mp4", "a.mp4", "--seconds", "61"}, "--seconds takes 1 to 60, not \"61\""},
    {{"--mp4", "a.mp4", "--seconds", "99999999999999999999"}, "--seconds takes 1 to 60"},
    {{"--mp4", "a.mp4", "--seconds", ""}, "--seconds needs a value"},
    {{"--mp4", "a.mp4", "--scale", "9"}, "--scale takes 1 to 8, not \"9\""},
    {{"--mp4", "a.mp4", "--fps", "61"},
     "--fps 61 is too fast for an MP4: players take 60 at most"},
    {{"--mp4", "-", "--gif", "-"}, "only one of the GIF, the WebP and the MP4 can go"},
    {{"--mp4", "-", "--webp", "-"}, "only one of the GIF, the WebP and the MP4 can go"},
    {{"--mp4"}, "--mp4 needs a value"},
};

class mp4_refused : public in_temporary_folder<testing::TestWithParam<refused_case>> {};

TEST_P(mp4_refused, with_status_2_and_nothing_written)
{
    write_flag_file(folder, make_pixels(bands));
    run_result result = run_export(GetParam().arguments, folder);
    EXPECT_EQ(result.status, 2);
    std::string expected = std::string("flagwave-export: ") + GetParam().reason;
    EXPECT_EQ(result.err.rfind(expected, 0), 0u) << result.err;
    EXPECT_NE(result.err.find("usage: flagwave-export"), std::string::npos);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"flag.bmp"});
}

void PrintTo(const refused_case& c, std::ostream* out)
{
    for (const std::string& word : c.arguments)
        *out << word << ' ';
}

// Each row named by its words: "--seconds -1" is seconds_1.
std::string words_as_name(const testing::TestParamInfo<refused_case>& info)
{
    return case_name(testing::PrintToString(info.param).c_str());
}

INSTANTIATE_TEST_SUITE_P(cases, mp4_refused, testing::ValuesIn(refused_cases), words_as_name);

class mp4_failure : public in_temporary_folder<testing::Test> {};

// A disk that fills: the error, and nothing left beside the device.
TEST_F(mp4_failure, on_a_full_disk_says_so_and_leaves_nothing)
{
    if (!full_devices_can_be_made())
        GTEST_SKIP() << "this machine cannot make a device like /dev/full here";
    write_flag_file(folder, make_pixels(bands));
    ASSERT_TRUE(make_full_device(folder + "/full"));
    run_result result = run_export({"--mp4", "full", "--scale", "1", "--seconds", "1"}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "flagwave-export: cannot write full: No space left on device\n");
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"flag.bmp", "full"}));
}

// A folder that cannot be written in: the error, and no file there.
TEST_F(mp4_failure, in_a_folder_that_cannot_be_written_in_says_so_and_leaves_nothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    write_flag_file(folder, make_pixels(bands));
    mkdir((folder + "/closed").c_str(), 0555);
    run_result result = run_export({"--mp4", "closed/a.mp4", "--scale", "1"}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("flagwave-export: cannot write closed/a.mp4: Permission denied", 0),
              0u) << result.err;
    EXPECT_EQ(names_in(folder + "/closed"), std::vector<std::string>{});
}

class mp4_signal : public in_temporary_folder<testing::Test> {};

// A signal in the middle of a long encode: nothing of it is left.
TEST_F(mp4_signal, ends_the_export_leaving_nothing)
{
    write_flag_file(folder, make_pixels(bands));
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        if (null < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(null, 0);
        dup2(null, 1);
        execl(BIN_DIR "/flagwave-export", "flagwave-export", "--mp4", "wave.mp4", "--seconds",
              "60", nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // The scratch file beside the flag shows the encode under way.
    for (int tries = 0; tries < 3000 && names_in(folder).size() < 2; ++tries)
        usleep(10000);
    EXPECT_EQ(names_in(folder).size(), 2u);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"flag.bmp"});
}

}  // namespace
