// A picture made into the flag's two tones: its format known by its first
// bytes, decoded by that format's library, resampled to the flag and split
// at the threshold.
#pragma once

#include <stdint.h>

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/mkflag_options.h"

// options->input is a file, or "-" for standard input. False, with why
// saying what is wrong with the picture, if it cannot be made.
bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size);
