// Whole frames of the renderer against the literal rule, for flags of
// every kind and all twelve phases. A mismatch leaves both frames as PNG
// files to look at.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <random>

#include "image/flag.h"
#include "tests/reference/literal_wave.h"
#include "tests/shown_pictures.h"
#include "tests/temporary_files.h"
#include "tests/test_flags.h"
#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "vga/back_buffer.h"
#include "vga/host/dac.h"
#include "vga/palette.h"
#include "wave/wave.h"

namespace {

// Writes the frame into the test's working folder; returns its name.
std::string save_for_a_person(const std::string& name, const std::vector<uint8_t>& frame)
{
    uint8_t palette[256 * 3];
    build_palette();
    frame_palette(palette);
    char why[256];
    std::string path = "mismatch-" + name + ".png";
    // A picture that cannot be written does not hide the mismatch: the reason is returned where
    // the file name would be, so it lands in the same failure message.
    if (!write_png(path.c_str(), {frame.data(), 320, 200, palette}, why, sizeof why))
        return "(not saved: " + std::string(why) + ")";
    return path;
}

// Each phase's frame from draw_wave against the literal rule's for the
// phase given beside it.
void expect_frames_match_literal(const std::string& kind,
                                 const std::vector<std::pair<int16_t, int16_t>>& phases)
{
    for (auto [phase, literal_phase] : phases) {
        std::vector<uint8_t> expected = frame_of(draw_wave_literal, literal_phase);
        std::vector<uint8_t> actual = frame_of(draw_wave, phase);
        if (actual != expected) {
            std::string name = kind + "-" + std::to_string(phase);
            // ADD_FAILURE records the failure without leaving the function, so the remaining
            // phases are still compared and each mismatch leaves its own two files, such as
            // mismatch-stripes-90-actual.png.
            ADD_FAILURE() << kind << ": the frame for phase " << phase << " differs from the rule's"
                          << " for " << literal_phase << "; see "
                          << save_for_a_person(name + "-actual", actual) << " and "
                          << save_for_a_person(name + "-expected", expected);
        }
    }
}

// Each phase is paired with itself: these are the multiples of 30 below 360, where the two
// renderers are given the same number.
const std::vector<std::pair<int16_t, int16_t>> cycle = {
    {0, 0},     {30, 30},   {60, 60},   {90, 90},   {120, 120}, {150, 150},
    {180, 180}, {210, 210}, {240, 240}, {270, 270}, {300, 300}, {330, 330},
};

// The generator is static, so it is seeded once per process and each flag made with this rule
// carries on the sequence. Two flags made one after the other therefore differ.
uint8_t random_index(int, int)
{
    static std::mt19937 generator(2024);
    // One draw in four gives 0 outright; the others take the low byte of a second draw, which may
    // itself be 0. Zeros are thus far more common than the 1 in 256 of plain random bytes.
    return uint8_t(generator() % 4 == 0 ? 0 : generator());
}

// Order matters here: the test of overlapping pairs takes the checkerboard as flags[2]. The
// all-non-zero rule stays within 1 to 255, as row plus column 254 gives 255 and 255 gives 1 again.
const struct {
    const char* kind;
    uint8_t (*rule)(int row, int column);
} flags[] = {
    {"all-zero", [](int, int) -> uint8_t { return 0; }},
    {"all-non-zero", [](int r, int c) -> uint8_t { return uint8_t(1 + (r + c) % 255); }},
    {"checkerboard", [](int r, int c) -> uint8_t { return uint8_t((r + c) % 2); }},
    {"stripes", [](int, int c) -> uint8_t { return c / 10 % 2 ? 255 : 0; }},
    {"random", random_index},
};

TEST(frames, equal_the_literal_renderer_for_flags_of_every_kind)
{
    for (const auto& flag : flags) {
        use_flag(make_pixels(flag.rule));
        expect_frames_match_literal(flag.kind, cycle);
    }
    release_flag();
}

TEST(frames, equal_the_literal_renderer_for_loaded_files)
{
    std::string folder = temporary_folder();
    // 173 bytes a row for 120 rows is 20760 bytes, and the short file below has 9400, both under
    // the 24000 of a 200 by 120 flag. Only agreement between the renderers on what was loaded is
    // tested, not how the loader fills the rest.
    std::vector<uint8_t> other_width(173 * 120);
    for (size_t i = 0; i < other_width.size(); ++i)
        other_width[i] = uint8_t(i % 173 < 60 || i / 173 % 20 < 5);
    std::vector<uint8_t> short_file(200 * 47, 1);
    const struct {
        const char* kind;
        std::vector<uint8_t> pixels;
    } files[] = {{"other-width", other_width}, {"short-file", short_file}};
    for (const auto& file : files) {
        load_flag(write_flag_file(folder, file.pixels).c_str());
        expect_frames_match_literal(file.kind, cycle);
        release_flag();
    }
    load_flag(SOURCE_DIR "/assets/flag.bmp");
    expect_frames_match_literal("shipped", cycle);
    release_flag();
}

// The wave repeats every full turn, and a phase between two of the cycle's
// draws the one below it.
TEST(frames, of_phases_outside_the_cycle_are_the_cycles_frames_below_them)
{
    use_flag(make_pixels(random_index));
    // The remainder is taken upwards for negative phases: -1 is 359, which draws 330. At the ends
    // of int16_t, -32768 + 92 * 360 = 352 draws 330, and 32767 - 91 * 360 = 7 draws 0.
    expect_frames_match_literal("odd-phases", {
        {-32768, 330}, {-360, 0}, {-30, 330}, {-1, 330}, {1, 0},     {29, 0},
        {45, 30},      {359, 330}, {360, 0},  {390, 30}, {720, 0},   {7200, 0},
        {32767, 0},
    });
    release_flag();
}

// The literal renderer with its pixels in the opposite order, so that of
// two pairs on one pixel the earlier wins.
void draw_backwards(int16_t phase)
{
    // The counters must be signed, as the loops end when they pass below 0.
    for (int16_t r = flag_height - 1; r >= 0; --r)
        for (int16_t c = flag_width - 1; c >= 0; --c) {
            literal_pair pair = literal_pixel(phase, r, c);
            plot_pair(pair.x, pair.y, pair.colour);
        }
}

TEST(frames, keep_the_later_of_overlapping_pairs)
{
    use_flag(make_pixels(flags[2].rule));  // a checkerboard: neighbours differ
    for (int16_t phase : {int16_t(0), int16_t(150)}) {
        std::vector<uint8_t> forwards = frame_of(draw_wave_literal, phase);
        // If drawing backwards gave the same frame, no overlap would show at this phase and the
        // comparison below would prove nothing about order.
        ASSERT_NE(frame_of(draw_backwards, phase), forwards) << "no overlaps to tell apart";
        EXPECT_EQ(frame_of(draw_wave, phase), forwards) << "at " << phase;
    }
    release_flag();
}

TEST(frames, the_files_colour_table_changes_nothing)
{
    use_flag(make_pixels(random_index));
    std::vector<uint8_t> before = frame_of(draw_wave, 60);
    // The overwrite falls between the two frames, so any use of those bytes in drawing would
    // change the second one.
    memset(flag_data, 0xFF, palette_block_size);
    EXPECT_EQ(frame_of(draw_wave, 60), before);
    release_flag();
}

TEST(frames, are_drawn_from_the_flag_as_it_is_now)
{
    use_flag(std::vector<uint8_t>(24000, 0));
    std::vector<uint8_t> before = frame_of(draw_wave, 0);
    // Row 60, column 100 at 200 bytes a row, changed in place without loading the flag again. A
    // renderer that kept pixels from the first frame would draw the same frame twice.
    pixel_block()[60 * 200 + 100] = 1;
    std::vector<uint8_t> after = frame_of(draw_wave, 0);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, frame_of(draw_wave_literal, 0));
    release_flag();
}

TEST(frames, leave_uncovered_pixels_black)
{
    use_flag(make_pixels(random_index));
    std::vector<uint8_t> frame = frame_of(draw_wave, 0);
    // The first and last bytes of a 320 by 200 frame are two of its corners; the third check is
    // column 2 of row 100, near the left edge.
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[63999], 0);
    EXPECT_EQ(frame[100 * 320 + 2], 0);
    release_flag();
}

}  // namespace
