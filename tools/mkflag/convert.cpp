#include "tools/mkflag/convert.h"

#include <stdio.h>

#include <new>

#include "tools/mkflag/decode_failure.h"
#include "tools/mkflag/load_picture.h"
#include "tools/mkflag/resample.h"
#include "tools/mkflag/surface_rows.h"

bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size)
{
    picture_facts facts = {};
    SDL_Surface* picture = nullptr;
    try {
        picture = load_picture(options->input, &facts, why, why_size);
        if (!picture)
            return false;
        picture = readable_surface(picture);
        if (!picture) {
            if (sdl_out_of_memory())
                say_out_of_memory(options->input, facts.width, facts.height, why, why_size);
            else
                snprintf(why, size_t(why_size), "cannot read the pixels of %s: %s",
                         options->input, SDL_GetError());
            return false;
        }
        row_source rows = surface_rows(picture);
        static flag_samples samples;
        resample_picture(&rows, facts.orientation, options->fit, &samples);
        SDL_FreeSurface(picture);
        picture = nullptr;
        *result = make_two_tone(&samples, options->threshold, options->invert, pixels);
        return true;
    } catch (const std::bad_alloc&) {
        SDL_FreeSurface(picture);
        say_out_of_memory(options->input, facts.width, facts.height, why, why_size);
        return false;
    }
}
