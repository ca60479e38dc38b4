// A picture read into the flag's samples through libvips: from a file or
// standard input, in sequential access, shrunk on load where a JPEG can be
// and still give every flag pixel a few of its own, a drawing drawn at the
// size the flag needs, turned as its orientation says. Only the loaders
// vips trusts are used, and its drawing loader; the formats it reads only
// through loaders it does not trust go to GdkPixbuf's.
#pragma once

#include <stdint.h>

#include "tools/mkflag/fit.h"
#include "tools/mkflag/resample.h"

// path is a file, or "-" for standard input; memory is what the reading
// may take. False, with why saying what is wrong with the picture, if it
// cannot be read.
bool read_picture(const char* path, fit_mode fit, uint64_t memory, flag_samples* samples,
                  char* why, int why_size);
