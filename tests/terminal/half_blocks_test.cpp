// The half-block encoder: small pictures, given as pixel rows, and the
// frame before them, against the exact bytes a terminal is sent.
#include "vga/terminal/half_blocks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

constexpr uint32_t a = 0x010203, b = 0x0A0B0C, c = 0x646566, d = 0xFF0000;
constexpr terminal_pen unknown_pen = {unknown_colour, unknown_colour};

struct encode_case {
    const char* name;
    int width;                                  // in pixels, and so in cells
    std::vector<uint32_t> pixels;               // two pixel rows per cell row
    std::vector<uint32_t> before;               // the same, on screen; empty: redraw all
    terminal_pen pen;                           // in force before
    colour_depth depth;
    const char* expected;
    terminal_pen pen_after;
};

// Rows 2y and 2y + 1 make cell row y.
std::vector<half_block> cells_of(const std::vector<uint32_t>& pixels, int width)
{
    std::vector<half_block> cells;
    for (size_t y = 0; y < pixels.size() / size_t(width); y += 2)
        for (size_t x = 0; x < size_t(width); ++x)
            cells.push_back({pixels[y * size_t(width) + x], pixels[(y + 1) * size_t(width) + x]});
    return cells;
}

// Every picture sits at column 5, row 3 of the screen (1-based in the codes).
const encode_case cases[] = {
    {"full_redraw_sends_upper_as_fg_and_lower_as_bg", 2, {a, b, c, d}, {}, unknown_pen,
     colours_24bit,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H"
     "\x1B[38;2;1;2;3;48;2;100;101;102m\xE2\x96\x80"
     "\x1B[38;2;10;11;12;48;2;255;0;0m\xE2\x96\x80\x1B[?2026l",
     {b, d}},
    {"full_redraw_forgets_the_pen", 2, {a, a, b, b}, {}, {a, b}, colours_24bit,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;2;1;2;3;48;2;10;11;12m\xE2\x96\x80\xE2\x96\x80"
     "\x1B[?2026l",
     {a, b}},
    {"only_the_foreground_changes", 2, {a, c, b, b}, {}, unknown_pen, colours_24bit,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;2;1;2;3;48;2;10;11;12m\xE2\x96\x80"
     "\x1B[38;2;100;101;102m\xE2\x96\x80\x1B[?2026l",
     {c, b}},
    {"only_the_background_changes", 2, {a, a, b, c}, {}, unknown_pen, colours_24bit,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;2;1;2;3;48;2;10;11;12m\xE2\x96\x80"
     "\x1B[48;2;100;101;102m\xE2\x96\x80\x1B[?2026l",
     {a, c}},
    {"nothing_changed_sends_nothing", 2, {a, b, c, d}, {a, b, c, d}, {b, d}, colours_24bit, "",
     {b, d}},
    {"a_changed_lower_pixel_is_sent", 2, {a, b, c, d}, {a, b, c, a}, {b, a}, colours_24bit,
     "\x1B[?2026h\x1B[3;6H\x1B[48;2;255;0;0m\xE2\x96\x80\x1B[?2026l", {b, d}},
    {"a_changed_upper_pixel_is_sent", 2, {a, b, c, d}, {d, b, c, d}, unknown_pen, colours_24bit,
     "\x1B[?2026h\x1B[3;5H\x1B[38;2;1;2;3;48;2;100;101;102m\xE2\x96\x80\x1B[?2026l", {a, c}},
    {"the_pen_left_by_the_last_frame_is_used", 2, {a, b, c, c}, {d, d, d, d}, {a, c}, colours_24bit,
     "\x1B[?2026h\x1B[3;5H\xE2\x96\x80\x1B[38;2;10;11;12m\xE2\x96\x80\x1B[?2026l", {b, c}},
    {"unchanged_cells_are_stepped_over", 3, {a, b, a, c, c, c}, {d, b, d, c, c, c}, {a, c},
     colours_24bit, "\x1B[?2026h\x1B[3;5H\xE2\x96\x80\x1B[C\xE2\x96\x80\x1B[?2026l", {a, c}},
    {"each_changed_row_gets_its_position", 1, {a, b, c, d}, {d, d, d, a}, {a, b}, colours_24bit,
     "\x1B[?2026h\x1B[3;5H\xE2\x96\x80\x1B[4;5H\x1B[38;2;100;101;102;48;2;255;0;0m\xE2\x96\x80"
     "\x1B[?2026l",
     {c, d}},
    {"indexed_colours_with_256", 2, {196, 16, 231, 16}, {}, unknown_pen, colours_256,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;5;196;48;5;231m\xE2\x96\x80"
     "\x1B[38;5;16;48;5;16m\xE2\x96\x80\x1B[?2026l",
     {16, 16}},
};

// Named in test listings by its name rather than its bytes.
void PrintTo(const encode_case& test, std::ostream* out)
{
    *out << test.name;
}

class encode_frame_test : public testing::TestWithParam<encode_case> {};

TEST_P(encode_frame_test, sends_exactly_these_bytes)
{
    const encode_case& test = GetParam();
    std::vector<half_block> now = cells_of(test.pixels, test.width);
    std::vector<half_block> before = cells_of(test.before, test.width);
    cell_rect place = {4, 2, test.width, int(now.size()) / test.width};
    terminal_pen pen = test.pen;
    std::string out = "kept";
    const half_block* shown = before.empty() ? nullptr : before.data();
    encode_frame(now.data(), shown, place, test.depth, &pen, &out);
    EXPECT_EQ(out, std::string("kept") + test.expected);
    EXPECT_EQ(pen.fg, test.pen_after.fg);
    EXPECT_EQ(pen.bg, test.pen_after.bg);
}

INSTANTIATE_TEST_SUITE_P(cases, encode_frame_test, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<encode_case>& param_info) {
                             return param_info.param.name;
                         });

}  // namespace
