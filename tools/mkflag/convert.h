// A picture made into the flag's two tones: read apart from the program,
// in a process of its own held to the memory this one has and to a time,
// so that a picture made to exhaust either is refused, never the program
// killed; then split at the threshold.
#pragma once

#include <stdint.h>

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/mkflag_options.h"

constexpr int reading_seconds = 10;  // of processor time, that reading a picture may take

// options->input is a file, or "-" for standard input. False, with why
// saying what is wrong with the picture, if it cannot be made.
bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size);
