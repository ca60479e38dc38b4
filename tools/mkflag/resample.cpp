#include "tools/mkflag/resample.h"

// An orientation as the stored picture's axes: swapped first when
// transpose, then each reversed when flipped.
struct orientation_map {
    bool transpose, flip_x, flip_y;
};

// EXIF's orientations 1 to 8, from index 1.
static const orientation_map orientations[9] = {
    {false, false, false}, {false, false, false}, {false, true, false},
    {false, true, true},   {false, false, true},  {true, false, false},
    {true, false, true},   {true, true, true},    {true, true, false},
};

void resample_picture(const row_source* picture, int orientation, fit_mode fit, flag_samples* flag)
{
    orientation_map map = orientations[orientation >= 1 && orientation <= 8 ? orientation : 1];
    int shown_width = map.transpose ? picture->height : picture->width;
    int shown_height = map.transpose ? picture->width : picture->height;
    placement shown = place_picture(shown_width, shown_height, fit);
    if (!map.transpose && !map.flip_x && !map.flip_y) {
        area_average(picture, &shown, default_flag_width, default_flag_height, flag);
        return;
    }

    // Averaged along the stored axes, then moved to where they are shown.
    // The placement is centred, so flips leave it as it is.
    placement stored = map.transpose ? placement{shown.y0, shown.x0, shown.step_y, shown.step_x}
                                     : shown;
    int columns = map.transpose ? default_flag_height : default_flag_width;
    int rows = map.transpose ? default_flag_width : default_flag_height;
    static flag_samples grid;
    area_average(picture, &stored, columns, rows, &grid);
    for (int v = 0; v < default_flag_height; ++v) {
        for (int u = 0; u < default_flag_width; ++u) {
            int x = map.transpose ? v : u, y = map.transpose ? u : v;
            if (map.flip_x)
                x = columns - 1 - x;
            if (map.flip_y)
                y = rows - 1 - y;
            flag->opacity[v * default_flag_width + u] = grid.opacity[y * columns + x];
            flag->luminance[v * default_flag_width + u] = grid.luminance[y * columns + x];
        }
    }
}
