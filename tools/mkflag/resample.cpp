/*
 * Reduces a picture to flag-sized means of alpha and of linear luminance, holding one row at a
 * time. start_resample lays an averaging grid along the stored axes and sizes the row buffer, each
 * row handed over is split into two planes and added to the grid, and finish_resample reads the
 * cells back in the order they are shown. These steps share the flag_resampler and rely on that
 * order. Orientation is applied to coordinates alone, so no pixels are turned.
 */
#include "tools/mkflag/resample.h"

#include <stddef.h>

#include <new>

#include "tools/mkflag/luminance.h"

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

static orientation_map map_of(int orientation)
{
    // Index 0 is never reached: a value outside 1 to 8 is taken as 1, shown as stored.
    return orientations[orientation >= 1 && orientation <= 8 ? orientation : 1];
}

bool start_resample(flag_resampler* resampler, int64_t width, int64_t height, int orientation)
try {
    orientation_map map = map_of(orientation);
    resampler->orientation = orientation;
    resampler->width = width;
    resampler->height = height;
    // Placed as shown, then averaged along the stored axes. The placement
    // is centred, so flips leave it as it is.
    placement shown = place_picture(map.transpose ? height : width,
                                    map.transpose ? width : height, resampler->fit);
    placement stored = map.transpose ? placement{shown.y0, shown.x0, shown.step_y, shown.step_x}
                                     : shown;
    // A transposed picture is averaged into a grid 120 across and 200 down, which finish_resample
    // reads back as 200 by 120.
    int columns = map.transpose ? flag_height : flag_width;
    int rows = map.transpose ? flag_width : flag_height;
    start_area_grid(&resampler->grid, width, height, stored, columns, rows, 2);
    // Two planes end to end: the first width values are alpha, the next width are lit, numbered 0
    // and 1 when cell_mean is asked for them.
    resampler->planes.assign(size_t(width) * 2, 0);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

bool resample_wants_row(const flag_resampler* resampler, int64_t y)
{
    return row_is_covered(&resampler->grid, y);
}

// Each pixel's alpha and its alpha times its luminance, the two values
// averaged; opaque rows of three bytes a pixel have alpha 255 throughout.
template <int bytes>
static void add_row(flag_resampler* resampler, int64_t y, const uint8_t* pixels)
{
    if (!resample_wants_row(resampler, y))
        return;
    const luminance_parts& parts = fixed_luminance();
    uint32_t* alpha = resampler->planes.data();
    uint32_t* lit = alpha + resampler->width;
    for (int64_t x = 0; x < resampler->width; ++x, pixels += bytes) {
        // bytes is fixed at compile time, so a three-byte row never has pixels[3] read.
        uint32_t opacity = bytes == 4 ? pixels[3] : 255;
        alpha[x] = opacity;
        // Weighting by alpha keeps the hidden colour of transparent pixels out of the mean.
        lit[x] = opacity * (parts.red[pixels[0]] + parts.green[pixels[1]] + parts.blue[pixels[2]]);
    }
    add_picture_row(&resampler->grid, y, resampler->planes.data());
}

void resample_row(flag_resampler* resampler, int64_t y, const uint8_t* rgba)
{
    add_row<4>(resampler, y, rgba);
}

void resample_rgb_row(flag_resampler* resampler, int64_t y, const uint8_t* rgb)
{
    add_row<3>(resampler, y, rgb);
}

void finish_resample(const flag_resampler* resampler, flag_samples* flag)
{
    orientation_map map = map_of(resampler->orientation);
    const area_grid& grid = resampler->grid;
    for (int v = 0; v < flag_height; ++v) {
        for (int u = 0; u < flag_width; ++u) {
            // The flips are along the stored axes, so they follow the swap. With orientation 6 the
            // flag's top right pixel, u 199 and v 0, becomes x 0 and y 199, and flip_y makes that
            // y 0: the stored picture's top left.
            int x = map.transpose ? v : u, y = map.transpose ? u : v;
            if (map.flip_x)
                x = grid.columns - 1 - x;
            if (map.flip_y)
                y = grid.rows - 1 - y;
            double alpha = cell_mean(&grid, x, y, 0), lit = cell_mean(&grid, x, y, 1);
            flag->opacity[v * flag_width + u] = alpha / 255;
            // Dividing by the mean alpha undoes the weighting: a cell half opaque white and half
            // clear has alpha 127.5 and lit 127.5 times white's, so it gets white's luminance at
            // opacity 0.5. Without any alpha this would be zero over zero, hence the 0.
            flag->luminance[v * flag_width + u] =
                alpha > 0 ? lit / alpha / luminance_one : 0;
        }
    }
}

void resample_picture(const row_source* picture, int orientation, fit_mode fit,
                      flag_samples* flag)
{
    // Static, so calls share it and must not overlap.
    static flag_resampler resampler;
    resampler.fit = fit;
    // The false becomes an exception again, so that this and a failed allocation of the row below
    // reach the caller the same way.
    if (!start_resample(&resampler, picture->width, picture->height, orientation))
        throw std::bad_alloc();
    std::vector<uint8_t> rgba(size_t(picture->width) * 4);
    for (int y = 0; y < picture->height; ++y) {
        if (!resample_wants_row(&resampler, y))
            continue;
        picture->read_row(picture->context, y, rgba.data());
        resample_row(&resampler, y, rgba.data());
    }
    finish_resample(&resampler, flag);
}
