#include "tools/mkflag/fit.h"

#include <algorithm>

#include "image/flag.h"

placement place_picture(int64_t width, int64_t height, fit_mode mode)
{
    double step_x = double(width) / flag_width;
    double step_y = double(height) / flag_height;
    // A crop takes the smaller step, so that the picture covers the flag; a
    // pad the larger, so that the flag holds all of it.
    if (mode == fit_crop)
        step_x = step_y = std::min(step_x, step_y);
    else if (mode == fit_pad)
        step_x = step_y = std::max(step_x, step_y);
    return {(double(width) - flag_width * step_x) / 2,
            (double(height) - flag_height * step_y) / 2,
            step_x, step_y};
}
