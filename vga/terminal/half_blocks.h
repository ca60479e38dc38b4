// The picture as terminal cells of "▀" half blocks, and the bytes that take
// a terminal's screen from one such picture to the next.
#pragma once

#include <stdint.h>

#include <string>

enum colour_depth { colours_256, colours_24bit };

// A colour as sent: 0xRRGGBB with colours_24bit, an index with colours_256.
constexpr uint32_t unknown_colour = 0xFFFFFFFF;  // no colour code is known to be in force

// One cell: the upper pixel is its foreground, the lower its background.
struct half_block {
    uint32_t top, bottom;
};

// A block of cells on the screen, 0-based, in columns and rows.
struct cell_rect {
    int left, top, width, height;
};

// The colours the terminal draws with, as the last codes sent left them.
struct terminal_pen {
    uint32_t fg, bg;
};

// Appends one frame for now (place.width by place.height cells, row-major),
// wrapped in synchronized-output marks. With before, only the cells that
// differ from it are sent, and nothing at all when none do; without it the
// screen is cleared and every cell sent. Colour codes are sent only where
// they differ from pen, which is kept up to date.
void encode_frame(const half_block* now, const half_block* before, cell_rect place,
                  colour_depth depth, terminal_pen* pen, std::string* out);
