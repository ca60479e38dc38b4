// The formats that this libvips reads only through loaders it does not
// trust, read by GdkPixbuf's loaders as a desktop's viewer does: BMP, ICO,
// TGA, PNM, XPM and whatever else is installed. The loader holds the
// picture whole.
#pragma once

#include <stdint.h>

#include "tools/mkflag/picture_input.h"
#include "tools/mkflag/resample.h"

// The picture from the input's first byte on, handed to out. False, with
// not_a_picture set if no loader knows the format.
bool read_with_gdk_pixbuf(picture_input* in, uint64_t memory, flag_resampler* out,
                          bool* not_a_picture, char* why, int why_size);
