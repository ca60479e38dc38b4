/*
 * Turns samples into a 0 or 1 per pixel in two passes, since an automatic threshold needs the
 * whole histogram before any pixel can be judged; the static levels link the passes, so calls must
 * not overlap.
 */
#include "tools/mkflag/two_tone.h"

#include <stdio.h>

#include "tools/mkflag/luminance.h"
#include "tools/mkflag/otsu.h"

static bool opaque(double opacity)
{
    return opacity >= 0.5;
}

two_tone_result make_two_tone(const flag_samples* samples, int threshold, bool invert,
                              uint8_t pixels[flag_pixels])
{
    static uint8_t levels[flag_pixels];
    uint32_t histogram[level_count] = {};
    for (int p = 0; p < flag_pixels; ++p) {
        levels[p] = luminance_level(samples->luminance[p]);
        // Transparent pixels stay out of the histogram, so they cannot pull the automatic
        // threshold.
        if (opaque(samples->opacity[p]))
            ++histogram[levels[p]];
    }
    if (threshold == automatic_threshold)
        threshold = otsu_threshold(histogram);

    two_tone_result result = {threshold, 0};
    for (int p = 0; p < flag_pixels; ++p) {
        bool light = levels[p] >= threshold;
        // With threshold 96 and invert set, an opaque level 200 is light and gives 0, an opaque
        // level 50 gives 1; a transparent pixel gives 0 either way.
        bool mark = opaque(samples->opacity[p]) && light != invert;
        pixels[p] = mark ? 1 : 0;
        result.foreground += mark;
    }
    return result;
}

int describe_two_tone(const two_tone_result& result, bool by_otsu, bool inverted, char* line,
                      int size)
{
    return snprintf(line, size_t(size), "threshold %d%s%s, %.1f%% foreground", result.threshold,
                    by_otsu ? " (Otsu)" : "", inverted ? ", inverted" : "",
                    100.0 * result.foreground / flag_pixels);
}

const char* one_tone_warning(const two_tone_result& result)
{
    if (result.foreground == 0)
        return "the flag is all background, so it will wave as plain red";
    if (result.foreground == flag_pixels)
        return "the flag is all foreground, so it will wave as plain grey";
    return nullptr;
}
