/*
 * Takes a caller's rows through resampling, thresholding and BMP encoding, and words the result as
 * one line; the samples are static, so calls must not overlap.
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
    int written = describe_two_tone(*result, true, false, line, size);
    const char* warning = one_tone_warning(*result);
    // snprintf returns the length it wanted, so a cut line fails this test and size - written
    // stays positive.
    if (warning && written >= 0 && written < size)
        snprintf(line + written, size_t(size - written), "; %s", warning);
}
