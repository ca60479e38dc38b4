/*
 * Makes a flag in one call by resampling the rows, splitting them into two tones and encoding the
 * BMP, and words a one-line summary of the result.
 */
#include "tools/mkflag/rows_to_flag.h"

#include <stdio.h>

#include "tools/mkflag/mkflag_options.h"
#include "tools/mkflag/resample.h"

two_tone_result make_flag_of_rows(const row_source* rows, uint8_t pixels[flag_pixels],
                                  uint8_t file[flag_file_size])
{
    const mkflag_options defaults;
    static flag_samples samples;
    resample_picture(rows, 1, defaults.fit, &samples);
    two_tone_result result = make_two_tone(&samples, defaults.threshold, defaults.invert, pixels);
    encode_flag_bmp(pixels, file);
    return result;
}

void describe_flag(const two_tone_result* result, char* line, int size)
{
    int written = snprintf(line, size_t(size), "threshold %d (Otsu), %.1f%% foreground",
                           result->threshold, 100.0 * result->foreground / flag_pixels);
    bool one_tone = result->foreground == 0 || result->foreground == flag_pixels;
    // snprintf returns the length the whole text needs, so a value of size or more means that line
    // is already cut short and has no room left for the warning.
    if (one_tone && written >= 0 && written < size)
        snprintf(line + written, size_t(size - written), "; the flag is all %s, so it will wave as"
                 " plain %s", result->foreground ? "foreground" : "background",
                 result->foreground ? "grey" : "red");
}
