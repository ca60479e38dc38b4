// The picture brought to the flag's size by area averaging, so that thin
// lines and small text leave their mark instead of falling between samples.
#pragma once

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/fit.h"
#include "tools/mkflag/row_source.h"

struct flag_samples {
    double opacity[flag_pixels];    // mean alpha over the pixel's area, 0 to 1
    double luminance[flag_pixels];  // mean linear luminance there, weighted by alpha
};

// Into a grid of columns by rows samples (as many as the flag has pixels),
// row after row. Rows the placement leaves out are never read.
void area_average(const row_source* picture, const placement* place, int columns, int rows,
                  flag_samples* out);
