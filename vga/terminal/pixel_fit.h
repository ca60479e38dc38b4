// Where the 320x200 picture goes on a terminal that shows real pixels:
// inside the 4:3 place the window would give it on the terminal's cells,
// clear of the last column and row, at the largest whole scale that fits
// there and within the largest image the terminal takes, centred. At scale
// k it is 320k by 240k, the 4:3 shape a VGA monitor gave it: each column
// shown k times and each row as nearest-neighbour scaling repeats it.
#pragma once

#include "vga/back_buffer.h"
#include "vga/display/viewport.h"

// The picture's size at scale.
constexpr int shown_width(int scale)
{
    return screen_width * scale;
}
constexpr int shown_height(int scale)
{
    return screen_width * aspect_height / aspect_width * scale;
}

struct pixel_place {
    int scale;             // each picture pixel as scale by scale; 0 when nothing fits
    int x, y;              // its top left corner, in pixels from the screen's
    int column, row;       // the cell that holds that corner, 0-based
    int offset_x, offset_y;  // where in that cell
};

// The screen of columns by rows cells of cell_width by cell_height pixels;
// the terminal takes images up to most_width by most_height (0: no limit).
pixel_place fit_pixels(int columns, int rows, int cell_width, int cell_height, int most_width,
                       int most_height);

// The cell size where the terminal did not say it: the window's pixel
// size (as the kernel holds it) over its cells, or 0 when that is unknown.
int cell_size_from_window(int window_pixels, int cells);
