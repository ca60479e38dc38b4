#include "tools/mkflag/convert.h"

#include <stdio.h>

#include "tools/mkflag/load_picture.h"
#include "tools/mkflag/resample.h"
#include "tools/mkflag/surface_rows.h"

bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size)
{
    int orientation;
    SDL_Surface* picture = load_picture(options->input, &orientation, why, why_size);
    if (!picture)
        return false;
    picture = readable_surface(picture);
    if (!picture) {
        snprintf(why, size_t(why_size), "cannot read the pixels of %s: %s", options->input,
                 SDL_GetError());
        return false;
    }
    row_source rows = surface_rows(picture);
    static flag_samples samples;
    resample_picture(&rows, orientation, options->fit, &samples);
    SDL_FreeSurface(picture);
    *result = make_two_tone(&samples, options->threshold, options->invert, pixels);
    return true;
}
