// The picture brought to the flag the way it is meant to be seen: turned
// or flipped as its orientation says, placed by the fit, area-averaged in
// linear light. Rows are handed over as a decoder makes them, in any
// order, so that a picture of any size is never held whole.
#pragma once

#include <stdint.h>

#include <vector>

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/area_average.h"
#include "tools/mkflag/fit.h"

struct flag_samples {
    double opacity[flag_pixels];    // mean alpha over the pixel's area, 0 to 1
    double luminance[flag_pixels];  // mean linear luminance there, weighted by alpha
};

struct flag_resampler {
    fit_mode fit;                  // how the picture is placed: set before start_resample
    int orientation;               // the EXIF value, 1 for a picture shown as stored
    int64_t width, height;         // of the picture as stored
    area_grid grid;                // in the stored picture's axes
    std::vector<uint32_t> planes;  // one row's alpha and lit values
};

// Before the first row: a picture of width by height pixels as stored, to
// be shown as orientation says, placed by the fit already chosen. False if
// there is not the memory for a row of it.
bool start_resample(flag_resampler* resampler, int64_t width, int64_t height, int orientation);

// Whether row y of the stored picture counts: others need not be handed over.
bool resample_wants_row(const flag_resampler* resampler, int64_t y);

// Row y of the stored picture: width pixels of 8-bit red, green, blue and
// straight alpha, sRGB-encoded.
void resample_row(flag_resampler* resampler, int64_t y, const uint8_t* rgba);

// The same for an opaque row of 8-bit red, green and blue.
void resample_rgb_row(flag_resampler* resampler, int64_t y, const uint8_t* rgb);

// Once every row has been given.
void finish_resample(const flag_resampler* resampler, flag_samples* flag);

// A picture that can be read one row at a time, top row first.
struct row_source {
    int width, height;
    const void* context;
    void (*read_row)(const void* context, int y, uint8_t* rgba);  // width * 4 bytes
};

// The whole of such a picture at once, rows the fit leaves out unread.
void resample_picture(const row_source* picture, int orientation, fit_mode fit,
                      flag_samples* flag);
