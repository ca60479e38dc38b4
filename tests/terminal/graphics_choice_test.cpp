// Which picture a terminal gets for what it answered, as wished, inside
// tmux and out; and what tmux's passthrough makes of the codes.
#include "vga/terminal/graphics_choice.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

terminal_answers answers(bool kitty, bool sixel, int registers, int cell_width, const char* version)
{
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

TEST(choose_graphics, gives_kitty_first_then_sixel_then_cells)
{
    const struct {
        const char* what;
        terminal_answers answers;
        graphics_wish wish;
        bool in_tmux;
        graphics_kind expected;
    } cases[] = {
        {"kitty", answers(true, false, 0, 8, "kitty(0.26.5)"), wish_any, false, graphics_kitty},
        {"both_protocols_kitty_first", answers(true, true, 256, 8, ""), wish_any, false,
         graphics_kitty},
        {"sixel_with_256_registers", answers(false, true, 256, 6, "XTerm(379)"), wish_any, false,
         graphics_sixel},
        {"sixel_with_more", answers(false, true, 1024, 6, ""), wish_any, false, graphics_sixel},
        {"sixel_with_too_few_registers", answers(false, true, 255, 6, ""), wish_any, false,
         graphics_cells},
        {"sixel_untold_registers", answers(false, true, 0, 6, ""), wish_any, false,
         graphics_sixel},
        {"nothing_but_text", answers(false, false, 0, 8, ""), wish_any, false, graphics_cells},
        {"no_cell_size", answers(true, true, 256, 0, ""), wish_any, false, graphics_cells},
        {"silent", terminal_answers{}, wish_any, false, graphics_cells},
        {"inside_tmux", answers(true, true, 256, 8, ""), wish_any, true, graphics_cells},
        {"tmux_by_its_version", answers(false, true, 256, 8, "tmux 3.3a"), wish_any, false,
         graphics_cells},
        {"cells_wished_in_kitty", answers(true, false, 0, 8, ""), wish_cells, false,
         graphics_cells},
        {"kitty_wished_in_tmux", answers(false, false, 0, 8, "tmux 3.3a"), wish_kitty, true,
         graphics_kitty},
        {"sixel_wished_of_a_silent_one", terminal_answers{}, wish_sixel, false, graphics_sixel},
    };
    for (const auto& test : cases)
        EXPECT_EQ(choose_graphics(test.answers, test.wish, test.in_tmux), test.expected)
            << test.what;
}

}  // namespace
