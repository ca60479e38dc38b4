// What the terminal can show, as its environment tells: the block
// characters only where the locale's character set is UTF-8 (elsewhere,
// LC_ALL=C say, they would arrive as bytes it cannot draw), and 24-bit
// colour only where COLORTERM says so; and, as the terminal itself says
// when asked, whether it shows real pixels and how.
#pragma once

#include "vga/terminal/graphics_choice.h"
#include "vga/terminal/drawing_types.h"
#include "vga/terminal/passthrough.h"

struct terminal_abilities {
    colour_depth depth;
    glyph_set glyphs;
    terminal_graphics graphics = graphics_cells;  // real pixels, and by which protocol
    multiplexer through = multiplexer_none;   // whose passthrough they reach the terminal by
    int cell_width = 0, cell_height = 0;      // in pixels
    int most_width = 0, most_height = 0;      // the largest image it takes; 0: no limit
};

// glyphs_blocks for "UTF-8" in any spelling, glyphs_spaces for any other
// character set or none.
glyph_set glyphs_for_codeset(const char* codeset);

// colours_24bit when COLORTERM says "truecolor" or "24bit", else colours_256.
colour_depth depth_for_colorterm(const char* colorterm);

// Both, for the locale the environment names and its COLORTERM. The
// program's own locale is left as it was.
terminal_abilities abilities_from_environment();
