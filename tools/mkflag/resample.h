// The picture brought to the flag the way it is meant to be seen: turned
// or flipped as its orientation says, placed by the fit, area-averaged.
#pragma once

#include "tools/mkflag/area_average.h"
#include "tools/mkflag/fit.h"
#include "tools/mkflag/row_source.h"

// orientation: the EXIF value, 1 for a picture shown as stored.
void resample_picture(const row_source* picture, int orientation, fit_mode fit,
                      flag_samples* flag);
