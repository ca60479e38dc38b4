// Which picture a terminal gets for what it answered, as wished, inside
// a multiplexer and out; and the setting that wishes for one.
#include "vga/terminal/graphics_choice.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

// Builds the answers of a terminal that replied, with cells twice as high as wide: 8 gives 8x16,
// and 0 leaves both sides 0, as the no_cell_size row needs. The version must be a non-null string
// that fits got.version with its terminator.
terminal_answers answers(bool kitty, bool sixel, int registers, int cell_width, const char* version)
{
    // Zeroed first, so that whatever is not set below reads as unanswered.
    terminal_answers got = {};
    got.fenced = true;
    got.kitty_graphics = kitty;
    got.sixel = sixel;
    got.colour_registers = registers;
    got.cell_width = cell_width;
    got.cell_height = cell_width * 2;
    strcpy(got.version, version);
    return got;
}

// With graphics_asked the answers decide: 255 registers are too few for sixel, 256 are enough, and
// 0 counts as untold and still gets sixel. Any other wish wins outright, even over a multiplexer
// or a terminal that answered nothing.
TEST(choose_graphics, gives_kitty_first_then_sixel_then_cells)
{
    const struct {
        const char* what;
        terminal_answers answers;
        terminal_graphics wish;
        // A tmux version among the answers leads to cells even where this is false.
        bool multiplexed;
        terminal_graphics expected;
    } cases[] = {
        {"kitty", answers(true, false, 0, 8, "kitty(0.26.5)"), graphics_asked, false,
         graphics_kitty},
        {"both_protocols_kitty_first", answers(true, true, 256, 8, ""), graphics_asked, false,
         graphics_kitty},
        {"sixel_with_256_registers", answers(false, true, 256, 6, "XTerm(379)"), graphics_asked,
         false, graphics_sixel},
        {"sixel_with_more", answers(false, true, 1024, 6, ""), graphics_asked, false, graphics_sixel},
        {"sixel_with_too_few_registers", answers(false, true, 255, 6, ""), graphics_asked, false,
         graphics_cells},
        {"sixel_untold_registers", answers(false, true, 0, 6, ""), graphics_asked, false,
         graphics_sixel},
        {"nothing_but_text", answers(false, false, 0, 8, ""), graphics_asked, false, graphics_cells},
        {"no_cell_size", answers(true, true, 256, 0, ""), graphics_asked, false, graphics_cells},
        {"silent", terminal_answers{}, graphics_asked, false, graphics_cells},
        {"inside_a_multiplexer", answers(true, true, 256, 8, ""), graphics_asked, true, graphics_cells},
        {"tmux_by_its_version", answers(false, true, 256, 8, "tmux 3.3a"), graphics_asked, false,
         graphics_cells},
        {"cells_wished_in_kitty", answers(true, false, 0, 8, ""), graphics_cells, false,
         graphics_cells},
        {"kitty_wished_in_tmux", answers(false, false, 0, 8, "tmux 3.3a"), graphics_kitty, true,
         graphics_kitty},
        {"sixel_wished_of_a_silent_one", terminal_answers{}, graphics_sixel, false, graphics_sixel},
    };
    for (const auto& test : cases)
        EXPECT_EQ(choose_graphics(test.answers, test.wish, test.multiplexed), test.expected)
            << test.what;
}

// Names must match to the letter, so a capital or a trailing space is refused, while null and
// empty text are valid and mean graphics_asked.
TEST(parse_graphics, names_a_drawing_or_leaves_it_to_the_terminals_answers)
{
    const struct {
        const char* text;
        bool valid;
        terminal_graphics graphics;
    } cases[] = {
        {nullptr, true, graphics_asked},   {"", true, graphics_asked},
        {"cells", true, graphics_cells},   {"kitty", true, graphics_kitty},
        {"sixel", true, graphics_sixel},   {"Kitty", false, graphics_asked},
        {"sixel ", false, graphics_asked}, {"blocks", false, graphics_asked},
    };
    for (const auto& c : cases) {
        // Starts at the value the refused rows expect, so they pass whether parse_graphics leaves
        // it alone or sets it to graphics_asked.
        terminal_graphics graphics = graphics_asked;
        // Tells the null row from the empty one in a failure's message.
        EXPECT_EQ(parse_graphics(c.text, &graphics), c.valid) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(graphics, c.graphics) << (c.text ? c.text : "(unset)");
    }
}

}  // namespace
