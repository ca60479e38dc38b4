// Where the picture lands on the flag. Each flag pixel (column i, row j)
// takes the picture's area from (x0 + i * step_x, y0 + j * step_y), one step
// wide and high, in picture pixels; area outside the picture is transparent.
#pragma once

#include <stdint.h>

enum fit_mode {
    fit_crop,     // keep the proportions, fill the flag, cut the excess, centred
    fit_stretch,  // fill the flag, whatever the proportions
    fit_pad,      // keep the proportions, show it all, centred on background
};

struct placement {
    double x0, y0;
    double step_x, step_y;
};

placement place_picture(int64_t width, int64_t height, fit_mode mode);
