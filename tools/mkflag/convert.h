// A picture file made into the flag's two tones: decoded, resampled to the
// flag and split at the threshold.
#pragma once

#include <stdint.h>

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/mkflag_options.h"

// False, with why saying what is wrong with the picture, if it cannot be.
bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size);
