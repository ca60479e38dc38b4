// The picture as an image of the kitty graphics protocol: its RGB pixels,
// zlib-compressed, in base64, in chunks. Each frame replaces the image and
// its one placement, and no command asks for a reply, so that none can
// arrive as a keystroke.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "vga/terminal/pixel_fit.h"

constexpr unsigned kitty_image_id = 320200;  // ours, on the screen the demo takes
constexpr size_t kitty_chunk_bytes = 4096;   // of base64, the protocol's largest

// Where the picture goes on a screen of columns by rows cells of
// cell_width by cell_height: as fit_pixels has it, but that past
// kitty_most_sent_scale, where the terminal cannot enlarge it exactly
// (the picture would not cover whole cells), it is made smaller rather
// than sent enlarged: sending costs the square of the scale. A picture the
// terminal enlarges starts at the nearest cell's corner.
constexpr int kitty_most_sent_scale = 4;
pixel_place kitty_place(int columns, int rows, int cell_width, int cell_height);

// The codes that put the 320x200 pixels, each index drawn in the colour of
// colours (0xRRGGBB in the low bits), at place on a terminal whose cells are
// cell_width by cell_height, as shown_width by shown_height of its scale:
// sent as they are and enlarged by the terminal where the picture covers
// whole cells, and sent at the picture's size otherwise. Replaces what out
// held; false, with out empty, where the pixels could not be compressed.
bool kitty_frame(const uint8_t* pixels, const uint32_t* colours, pixel_place place,
                 int cell_width, int cell_height, std::vector<char>* out);

// Takes the image away, placement and pixels.
extern const char kitty_delete[];
