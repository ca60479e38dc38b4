// The decoders, one for each library: each reads the picture from the
// input, whose first bytes have shown its format, and hands its rows to
// the resampler as they come. False, with why saying what is wrong.
#pragma once

#include "tools/mkflag/picture_input.h"
#include "tools/mkflag/resample.h"

// libpng, row by row, interlaced pictures pass by pass.
bool decode_png(picture_input* in, flag_resampler* out, char* why, int why_size);
// libjpeg-turbo, row by row: RGB, grey and CMYK or YCCK.
bool decode_jpeg(picture_input* in, flag_resampler* out, char* why, int why_size);
// giflib: the first frame, where it stands on the logical screen.
bool decode_gif(picture_input* in, flag_resampler* out, char* why, int why_size);
// libwebp, row by row as the rows are decoded.
bool decode_webp(picture_input* in, flag_resampler* out, char* why, int why_size);
// libtiff, a band of strips or tiles at a time; the input is made seekable.
bool decode_tiff(picture_input* in, flag_resampler* out, char* why, int why_size);
// libheif, the primary picture whole; the input is made seekable.
bool decode_heif(picture_input* in, flag_resampler* out, char* why, int why_size);
// GdkPixbuf's loaders for the rest: BMP, TGA, ICO, PNM, XPM, SVG (drawn at
// a size that the area average needs) and whatever else it has. False,
// with not_a_picture set, if no loader knows the format.
bool decode_with_gdk_pixbuf(picture_input* in, flag_resampler* out, bool* not_a_picture,
                            char* why, int why_size);


// Whether a file's first bytes are those of a HEIF or AVIF file.
bool looks_like_heif(const uint8_t* head, size_t length);
