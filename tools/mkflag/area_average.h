// Area averaging: each cell of a grid laid over a picture gets the mean of
// the picture over the rectangle it covers, each picture pixel counted by
// the share of it inside, so that thin lines and small text leave their
// mark instead of falling between samples. The flag and the menu's icon
// are both made so.
#pragma once

#include <stdint.h>

#include <vector>

#include "tools/mkflag/fit.h"

// The picture pixels a cell covers along one axis: first to last, those
// between whole, the two ends by their shares (one share when first is
// last). Empty, last below first, where the cell lies off the picture.
struct cell_span {
    int64_t first, last;
    double first_share, last_share;
};

struct area_grid {
    int columns, rows, channels;    // cells across and down, values a pixel
    int64_t picture_width;          // values in each of a row's planes
    double cell_area;               // in picture pixels
    std::vector<cell_span> across;  // one for each column
    std::vector<cell_span> down;    // one for each row
    std::vector<double> sums;       // the weighted sums, channels to a cell, row after row
    std::vector<double> row_sums;   // one picture row's, channels to a column
};

// A grid of columns by rows cells placed on a picture of width by height
// pixels, averaging channels values a pixel. Throws std::bad_alloc.
void start_area_grid(area_grid* grid, int64_t width, int64_t height, const placement& place,
                     int columns, int rows, int channels);

// Whether any cell covers picture row y: other rows need not be read.
bool row_is_covered(const area_grid* grid, int64_t y);

// Row y of the picture, which may come in any order, each row once:
// channels planes of picture_width values, one after the other.
void add_picture_row(area_grid* grid, int64_t y, const uint32_t* planes);

// The mean of a channel over a cell, the cell's area off the picture
// counting as 0.
double cell_mean(const area_grid* grid, int column, int row, int channel);
