/*
 * Draws frames into the shared back buffer and copies them out, computes the colours a screen
 * should show, and checks a flag file by running ImageMagick on it. The flag check goes from the
 * file's size to identify's report and then to convert's raw pixels. Each ASSERT returns early, so
 * the pixel loop can index the file and the output without range checks.
 */
#include "tests/shown_pictures.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include "tests/run_program.h"
#include "tests/temporary_files.h"
#include "vga/back_buffer.h"
#include "vga/host/screen.h"

std::vector<uint8_t> frame_of(void (*draw)(int16_t), int16_t phase)
{
    // The buffer is allocated by the first call that finds none and stays allocated for later
    // calls.
    if (!back_buffer && !allocate_back_buffer())
        abort();
    clear_back_buffer();
    draw(phase);
    return std::vector<uint8_t>(back_buffer, back_buffer + screen_bytes);
}

rgb_bytes vga_colour(int index)
{
    // Adding 31 makes the division round to nearest: index 96 is level 32 of the second ramp, (32
    // * 255 + 31) / 63 = 130, so the colour is {0, 130, 0}.
    auto v = uint8_t((index % 64 * 255 + 31) / 63);
    switch (index / 64) {
    case 0: return {v, 0, 0};
    case 1: return {0, v, 0};
    case 2: return {0, 0, v};
    default: return {v, v, v};
    }
}

// What the demo reads: the 14-byte file header, the 40-byte information
// header and 256 colours of 4 bytes, then 200x120 indices, one a byte.
constexpr size_t pixel_offset = 14 + 40 + 256 * 4, pixel_count = 200 * 120;

// Level 32 of the DAC's 63 as 8 bits, the demo's mid level, is 130.
const std::string red("\x82\0\0", 3), grey("\x82\x82\x82", 3);

// The lines of identify's long report that say how the file is kept.
static std::string kept_as(const std::string& report)
{
    std::string facts;
    for (const char* field : {"  Format: ", "  Class: ", "  Geometry: ", "  Colormap entries: "}) {
        // The leading newline ties the match to a line with exactly this indent, so a deeper
        // nested field of the same name is passed over. Copying from at + 1 drops that newline and
        // keeps the one that ends the line.
        size_t at = report.find(std::string("\n") + field);
        size_t end = at == std::string::npos ? at : report.find('\n', at + 1);
        facts += at == std::string::npos ? std::string(field) + "(none)\n"
                                         : report.substr(at + 1, end - at);
    }
    return facts;
}

void expect_viewers_see_the_flag(const std::string& path)
{
    std::string file = read_file(path);
    ASSERT_EQ(file.size(), pixel_offset + pixel_count) << path;
    run_result identify = run_program("identify", {"-verbose", path}, ".");
    ASSERT_EQ(identify.status, 0) << "ImageMagick's identify (package imagemagick): "
                                  << identify.err;
    EXPECT_EQ(kept_as(identify.out), "  Format: BMP3 (Microsoft Windows bitmap image (V3))\n"
                                     "  Class: PseudoClass\n"
                                     "  Geometry: 200x120+0+0\n"
                                     "  Colormap entries: 256\n");
    run_result shown = run_program("convert", {path, "-depth", "8", "rgb:-"}, ".");
    ASSERT_EQ(shown.status, 0) << shown.err;
    ASSERT_EQ(shown.out.size(), pixel_count * 3);
    int wrong = 0;
    for (size_t p = 0; p < pixel_count; ++p) {
        uint8_t index = uint8_t(file[pixel_offset + p]);
        std::string seen = shown.out.substr(p * 3, 3);
        // An index above 1 is wrong whatever colour is shown. Each mismatch is counted but only
        // the first five are reported, so a bad file does not print up to 24000 failures.
        if ((index > 1 || seen != (index ? grey : red)) && ++wrong <= 5)
            ADD_FAILURE() << "row " << p / 200 << " column " << p % 200 << ": index "
                          << int(index) << " is shown as " << testing::PrintToString(seen);
    }
    EXPECT_EQ(wrong, 0);
}
