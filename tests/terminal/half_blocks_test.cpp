// The encoder: small pictures, given as pixel rows, against the exact
// bytes a terminal is sent; and random pictures, changed while their pass
// is under way, against what a terminal of our own shows after the bytes.
#include "vga/terminal/half_blocks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/terminal/screen_model.h"

namespace {

// The four colours are easy to tell apart in the expected bytes: a is sent as 1;2;3, b as
// 10;11;12, c as 100;101;102 and d as 255;0;0, so a mixed-up channel or a swapped colour shows at
// once.
constexpr uint32_t a = 0x010203, b = 0x0A0B0C, c = 0x646566, d = 0xFF0000;
constexpr terminal_pen unknown_pen = {unknown_colour, unknown_colour};

// Rows 2y and 2y + 1 make cell row y.
std::vector<half_block> cells_of(const std::vector<uint32_t>& pixels, int width)
{
    // At width 2 the pixels {a, b, c, d} are the rows a b and c d, and give the cells {a, c} and
    // {b, d}. The number of rows must be even, since the row below is read without a check. No
    // pixels give no cells.
    std::vector<half_block> cells;
    for (size_t y = 0; y < pixels.size() / size_t(width); y += 2)
        for (size_t x = 0; x < size_t(width); ++x)
            cells.push_back({pixels[y * size_t(width) + x], pixels[(y + 1) * size_t(width) + x]});
    return cells;
}

// Runs a pass to its end: the bytes of all its pieces.
std::string whole_pass(const std::vector<half_block>& wanted, colour_depth depth, glyph_set glyphs,
                       terminal_screen* screen)
{
    // The bytes are appended before the result is looked at, because the piece that ends the pass
    // can carry bytes too. A pass with nothing to send leaves the string empty.
    std::string bytes;
    code_piece piece;
    start_pass(screen);
    bool more;
    do {
        more = continue_pass(wanted.data(), depth, glyphs, screen, &piece);
        bytes.append(piece.bytes, piece.size);
    } while (more);
    return bytes;
}

// A picture, what the screen holds before it, and the bytes that lead from one to the other. The
// pen is part of both ends, because the shortest way to draw a cell depends on the colours already
// in force: {c, c} is a full block under the pen {c, a}, but a space on a new background when the
// pen is unknown.
struct encode_case {
    const char* name;
    int width;                     // in pixels, and so in cells
    std::vector<uint32_t> pixels;  // two pixel rows per cell row
    std::vector<uint32_t> before;  // the same, on screen; empty: nothing known
    terminal_pen pen;              // in force before
    colour_depth depth;
    glyph_set glyphs;
    // Compared whole, so the choice of cursor move counts as much as the colours: one unchanged
    // cell is crossed with ESC[C, or with a space where the background in force already makes that
    // space look right.
    const char* expected;
    terminal_pen pen_after;
};

// Every picture sits at column 5, row 3 of the screen (1-based in the codes).
const encode_case cases[] = {
    {"first_pass_clears_and_sends_upper_as_fg_and_lower_as_bg", 1, {a, b}, {}, unknown_pen,
     colours_24bit, glyphs_blocks,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;2;1;2;3;48;2;10;11;12m\xE2\x96\x80\x1B[?2026l",
     {a, b}},
    {"first_pass_forgets_the_pen", 1, {a, b}, {}, {a, b}, colours_24bit, glyphs_blocks,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;2;1;2;3;48;2;10;11;12m\xE2\x96\x80\x1B[?2026l",
     {a, b}},
    {"one_colour_is_a_space_on_it", 1, {c, c}, {}, unknown_pen, colours_24bit, glyphs_blocks,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[48;2;100;101;102m \x1B[?2026l", {unknown_colour, c}},
    {"one_colour_the_pen_draws_in_is_a_full_block", 1, {c, c}, {d, d}, {c, a}, colours_24bit,
     glyphs_blocks, "\x1B[?2026h\x1B[3;5H\xE2\x96\x88\x1B[?2026l", {c, a}},
    {"colours_the_pen_has_swapped_are_a_lower_half_block", 1, {a, b}, {d, d}, {b, a},
     colours_24bit, glyphs_blocks, "\x1B[?2026h\x1B[3;5H\xE2\x96\x84\x1B[?2026l", {b, a}},
    {"nothing_changed_sends_nothing", 2, {a, b, c, d}, {a, b, c, d}, {b, d}, colours_24bit,
     glyphs_blocks, "", {b, d}},
    {"a_changed_lower_pixel_changes_one_colour", 2, {a, b, c, d}, {a, b, c, a}, {b, a},
     colours_24bit, glyphs_blocks, "\x1B[?2026h\x1B[3;6H\x1B[48;2;255;0;0m\xE2\x96\x80\x1B[?2026l",
     {b, d}},
    {"cells_the_pen_can_draw_go_first", 2, {c, a, d, b}, {d, d, d, d}, {a, b}, colours_24bit,
     glyphs_blocks,
     "\x1B[?2026h\x1B[3;6H\xE2\x96\x80\x1B[2D\x1B[38;2;100;101;102;48;2;255;0;0m\xE2\x96\x80"
     "\x1B[?2026l",
     {c, d}},
    {"unchanged_cells_are_jumped_over", 3, {a, b, a, c, b, c}, {d, b, d, d, b, d}, {a, c},
     colours_24bit, glyphs_blocks,
     "\x1B[?2026h\x1B[3;5H\xE2\x96\x80\x1B[C\xE2\x96\x80\x1B[?2026l", {a, c}},
    {"a_short_jump_over_spaces_is_drawing_them_again", 3, {a, c, a, c, c, c}, {d, c, d, d, c, d},
     {a, c}, colours_24bit, glyphs_blocks,
     "\x1B[?2026h\x1B[3;5H\xE2\x96\x80 \xE2\x96\x80\x1B[?2026l", {a, c}},
    {"the_next_row_down_is_a_short_move", 2, {a, a, b, b, c, c, c, d}, {d, a, d, b, c, d, c, d},
     {a, b}, colours_24bit, glyphs_blocks,
     "\x1B[?2026h\x1B[3;5H\xE2\x96\x80\x1B[B\x1B[38;2;100;101;102;48;2;255;0;0m\xE2\x96\x80"
     "\x1B[?2026l",
     {c, d}},
    {"indexed_colours_with_256", 2, {196, 231, 16, 16}, {}, unknown_pen, colours_256,
     glyphs_blocks,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[38;5;196;48;5;16m\xE2\x96\x80\x1B[38;5;231m"
     "\xE2\x96\x80\x1B[?2026l",
     {231, 16}},
    {"only_spaces_where_there_are_no_blocks", 2, {a, b, a, b}, {}, unknown_pen, colours_24bit,
     glyphs_spaces,
     "\x1B[?2026h\x1B[0m\x1B[2J\x1B[3;5H\x1B[48;2;1;2;3m \x1B[48;2;10;11;12m \x1B[?2026l",
     {unknown_colour, b}},
    {"a_screen_to_clear_is_cleared_with_no_cells", 1, {}, {}, unknown_pen, colours_24bit,
     glyphs_blocks, "\x1B[?2026h\x1B[0m\x1B[2J\x1B[?2026l", unknown_pen},
};

// Named in test listings by its name rather than its bytes.
void PrintTo(const encode_case& test, std::ostream* out)
{
    *out << test.name;
}

class encode_test : public testing::TestWithParam<encode_case> {};

// Sets up a screen that is either forgotten or filled from the case, runs one whole pass over it,
// and checks the bytes, the pen left behind and that the pass has closed.
TEST_P(encode_test, sends_exactly_these_bytes)
{
    const encode_case& test = GetParam();
    std::vector<half_block> now = cells_of(test.pixels, test.width);
    std::vector<half_block> shown(now.size());
    // Left and top count from 0, the codes from 1, so {4, 2} is where ESC[3;5H goes. The height
    // comes from the number of cells, and is 0 for the case without pixels.
    cell_rect place = {4, 2, test.width, int(now.size()) / test.width};
    terminal_screen screen;
    forget_screen(&screen, place, shown.data());
    // The assignment may give the vector another buffer, so the screen's pointer is taken anew
    // after it. Clearing is turned off as well, or the pass would not rest on the cells just put
    // there.
    if (!test.before.empty()) {
        shown = cells_of(test.before, test.width);
        screen.cells = shown.data();
        screen.clear_first = false;
    }
    // Set after forget_screen, so that the case's own pen is what the pass starts with. This is
    // how first_pass_forgets_the_pen can offer {a, b} and still expect both colours to be sent.
    screen.pen = test.pen;
    EXPECT_EQ(whole_pass(now, test.depth, test.glyphs, &screen), test.expected);
    EXPECT_EQ(screen.pen.fg, test.pen_after.fg);
    EXPECT_EQ(screen.pen.bg, test.pen_after.bg);
    EXPECT_FALSE(screen.pass_under_way);
}

// The test framework takes letters, digits and underscores in these names and wants no two alike,
// which a new case has to keep to.
INSTANTIATE_TEST_SUITE_P(cases, encode_test, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<encode_case>& param_info) {
                             return param_info.param.name;
                         });

// The depth decides what a colour number means, the glyphs whether a cell can show two colours,
// and the seed fixes the pictures and the places where passes are cut, so a failure can be run
// again.
struct random_case {
    colour_depth depth;
    glyph_set glyphs;
    unsigned seed;
};

// Gives names such as 24bit_blocks_1. It serves the test listing too, so two cases must differ in
// at least one of the three parts.
void PrintTo(const random_case& test, std::ostream* out)
{
    *out << (test.depth == colours_24bit ? "24bit" : "256") << "_"
         << (test.glyphs == glyphs_blocks ? "blocks" : "spaces") << "_" << test.seed;
}

class random_pictures_test : public testing::TestWithParam<random_case> {};

// The place covers columns 7 to 47 and rows 3 to 13, which leaves a margin on all four sides of
// the model where stray drawing can be seen.
constexpr int model_columns = 60, model_rows = 16;
constexpr cell_rect random_place = {7, 3, 41, 11};

// A picture whose colours come from a few, so that cells share some, with
// one pixel a cell for glyphs_spaces.
std::vector<half_block> random_picture(std::mt19937* random, const random_case& test)
{
    // Six colours for 451 cells make neighbours alike often enough to bring in the pen's reuse,
    // the full blocks and the jumps. With 256 colours the number is the index itself.
    std::vector<uint32_t> palette(6);
    for (uint32_t& colour : palette)
        colour = test.depth == colours_24bit ? (*random)() & 0xFFFFFF : (*random)() % 256;
    std::vector<half_block> cells(size_t(random_place.width * random_place.height));
    for (half_block& cell : cells) {
        cell.top = palette[(*random)() % palette.size()];
        // A space shows nothing but its background, so a cell with two colours could never match
        // the model there.
        cell.bottom = test.glyphs == glyphs_spaces ? cell.top : palette[(*random)() % palette.size()];
    }
    return cells;
}

// Pieces of passes, with a newer picture now and then before one is over:
// every piece ends between two codes and is no longer than allowed, and
// once a pass ends the screen shows the newest picture and nothing else.
TEST_P(random_pictures_test, leave_the_newest_picture_on_the_screen)
{
    // The shown cells, the screen and the model live through all twelve pictures, so each pass
    // starts from what the earlier ones really left, half-drawn or not.
    const random_case& test = GetParam();
    std::mt19937 random(test.seed);
    std::vector<half_block> shown(size_t(random_place.width * random_place.height));
    terminal_screen screen;
    forget_screen(&screen, random_place, shown.data());
    screen_model model = make_screen_model(model_columns, model_rows);
    code_piece piece;
    // Pictures 2, 5, 8 and 11 get 0, 1 or 2 pieces; the others run until their pass ends. Pictures
    // 3, 6 and 9 may therefore start over a pass still under way.
    for (int picture = 0; picture < 12; ++picture) {
        std::vector<half_block> wanted = random_picture(&random, test);
        start_pass(&screen);
        // Some pictures are cut short by the next after a few pieces.
        int pieces = picture % 3 == 2 ? int(random() % 3) : 1000;
        // Starts true so that a picture given no pieces at all counts as unfinished.
        bool more = true;
        for (int i = 0; i < pieces && more; ++i) {
            more = continue_pass(wanted.data(), test.depth, test.glyphs, &screen, &piece);
            ASSERT_LE(piece.size, piece_bytes + step_bytes);
            feed(&model, std::string(piece.bytes, piece.size));
            ASSERT_EQ(model.error, "") << "picture " << picture;
            ASSERT_EQ(model.partial, "") << "a piece ends inside a code, picture " << picture;
        }
        // A pass cut short leaves a mixture of two pictures, which cannot be compared with either;
        // the next picture that ends is checked instead.
        if (more)
            continue;
        EXPECT_FALSE(model.synchronized) << "picture " << picture;
        for (int row = 0; row < model_rows; ++row) {
            for (int column = 0; column < model_columns; ++column) {
                const model_cell& got = cell_at(model, column, row);
                int x = column - random_place.left, y = row - random_place.top;
                // Outside the place a cell must hold the background the first clear left after its
                // colour reset. A cell never cleared or drawn on by mistake would differ.
                if (x < 0 || y < 0 || x >= random_place.width || y >= random_place.height) {
                    EXPECT_EQ(got.top, model_default) << column << "," << row;
                    continue;
                }
                const half_block& want = wanted[size_t(y * random_place.width + x)];
                // Stops at the first wrong cell, where one early slip could otherwise be reported
                // for hundreds of cells.
                ASSERT_EQ(got.top, want.top) << column << "," << row << ", picture " << picture;
                ASSERT_EQ(got.bottom, want.bottom) << column << "," << row << ", picture " << picture;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    passes, random_pictures_test,
    testing::Values(random_case{colours_24bit, glyphs_blocks, 1}, random_case{colours_24bit, glyphs_blocks, 2},
                    random_case{colours_256, glyphs_blocks, 3}, random_case{colours_24bit, glyphs_spaces, 4},
                    random_case{colours_256, glyphs_spaces, 5}),
    [](const testing::TestParamInfo<random_case>& param_info) {
        std::ostringstream name;
        PrintTo(param_info.param, &name);
        return name.str();
    });

}  // namespace
